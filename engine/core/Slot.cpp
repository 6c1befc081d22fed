/*
 * Registers a slot once until it is cleared; without a World, a later call retries.
 */
#include "engine/core/Slot.h"

#include "engine/core/World.h"

namespace forge {

void SlotBase::Register() {
    if (registered) return;
    if (World* w = World::Current()) {
        w->RegisterSlot(this);
        registered = true;
    }
}

}  // namespace forge
