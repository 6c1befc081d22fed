/*
 * Passes each change of the count through one step that logs and stores it, so both stay in line
 * with it. Reset stores a zero, and the next Awake takes that over the scene's starting value.
 */
#include "game/demo/DemoCounter.h"

#include "engine/core/World.h"
#include "engine/store/SavedValues.h"

namespace game {

FORGE_COMPONENT(DemoCounter);

void DemoCounter::Awake() {
    // A saved count wins over the scene's starting value.
    Count = world().GetSystem<forge::SavedValues>().Store().GetInt(StoreKey, Count);
    forge::Log("Counter: " + std::to_string(Count));
}

void DemoCounter::Add(int amount) {
    Count += amount;
    Changed();
}

void DemoCounter::Reset() {
    Count = 0;
    Changed();
}

void DemoCounter::Changed() {
    forge::Log("Counter: " + std::to_string(Count));
    world().GetSystem<forge::SavedValues>().Store().SetInt(StoreKey, Count);
}

}  // namespace game
