#include "game/runner/Collectable.h"

#include "engine/core/ComponentType.h"
#include "engine/tween/Tween.h"

namespace game {

void Collectable::Awake() { shownScale = transform().localScale(); }

void Collectable::OnEnable() {
    taken = false;
    transform().SetLocalScale(shownScale);
}

void Collectable::Take() {
    // A second contact in the same moment (another collider of the runner) takes nothing more.
    if (taken) return;
    taken = true;
    forge::Tween::Scale(transform(), 0.0f, ShrinkTime, forge::Ease::InBack);
    StartRoutine(SwitchOffAfter(ShrinkTime));
}

forge::Routine Collectable::SwitchOffAfter(float seconds) {
    co_await forge::Wait(seconds);
    forge::Tween::Kill(transform());
    gameObject().SetActive(false);
}

FORGE_COMPONENT(Collectable);

}  // namespace game
