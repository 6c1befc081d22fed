/*
 * Steps the object toward its current goal each frame. Once within 0.0001 of it, the frames count
 * toward the pause instead, and after that the goal switches to the other end.
 */
#include "game/demo/DemoShuttle.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

FORGE_COMPONENT(DemoShuttle);

void DemoShuttle::Update() {
    const forge::Vector3 goal = towardsTo ? To : From;
    const forge::Vector3 at = transform().localPosition();
    if (forge::Distance(at, goal) > 1e-4f) {
        transform().SetLocalPosition(forge::MoveTowards(at, goal, Speed * forge::Time::DeltaTime()));
        return;
    }
    waited += forge::Time::DeltaTime();
    if (waited < Pause) return;
    waited = 0;
    towardsTo = !towardsTo;
}

}  // namespace game
