/*
 * Runs a two-stage switch-off: OnEnable() re-arms the state, then Update() or FixedUpdate(),
 * whichever unactiveOn selects, starts End() once its condition holds.
 */
#include "game/services/Unactive.h"

#include "engine/core/ComponentType.h"

namespace game {

void Unactive::OnEnable() {
    IsActive = true;
    RB = forge::Ref<forge::Rigidbody>(GetComponent<forge::Rigidbody>());
    T = Timer;
    StartRoutine(WaitStart());
}

forge::Routine Unactive::WaitStart() {
    co_await forge::Wait(StartDelay);
    HasStarted = true;
}

void Unactive::Update() {
    if (unactiveOn != UnactiveOn::Timer || !HasStarted) return;
    // T runs down only after the start delay: on a first activation with StartDelay 1, Timer 2 and
    // EndDelay 0.5, the object goes after about 3.5 seconds.
    if (T > 0) {
        T -= forge::Time::DeltaTime();
    } else if (IsActive) {
        StartRoutine(End());
    }
}

void Unactive::FixedUpdate() {
    if (unactiveOn != UnactiveOn::Sleep_RB || !HasStarted) return;
    forge::Rigidbody* body = RB.Get();
    if (body && body->IsSleeping() && IsActive) StartRoutine(End());
}

forge::Routine Unactive::End() {
    // Cleared before the wait, so the end starts only once per activation.
    IsActive = false;
    co_await forge::Wait(EndDelay);
    if (FinalAction == Unactive_Destroy::Destroy) {
        world().Destroy(gameObject());
    } else {
        gameObject().SetActive(false);
    }
}

FORGE_COMPONENT(Unactive);

}  // namespace game
