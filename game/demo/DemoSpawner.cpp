/*
 * Places copies along its own right axis, with spawned as the position in the row.
 */
#include "game/demo/DemoSpawner.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace game {

FORGE_COMPONENT(DemoSpawner);

void DemoSpawner::Start() {
    for (int i = 0; i < Count; ++i) SpawnOne();
}

void DemoSpawner::Update() {
    if (forge::Input::GetMouseButtonDown(0)) SpawnOne();
}

void DemoSpawner::SpawnOne() {
    forge::Vector3 at = transform().position() + transform().right() * (Spacing * static_cast<float>(spawned));
    // A failed copy leaves its place free for the next try and runs no event.
    if (!Prefab.Instantiate(world(), at, transform().rotation())) return;
    ++spawned;
    OnSpawned.Invoke();
}

}  // namespace game
