#include "game/services/TakeEffect.h"

#include "engine/core/ComponentType.h"

namespace game {

namespace {
constexpr float kAboveTarget = 1.5f;
}

void TakeEffect::OnEnable() {
    GoingOut = true;
    StartRoutine(PlaceOverTarget());
}

forge::Routine TakeEffect::PlaceOverTarget() {
    // The pool activates the copy before its user has written the target; by the end of the
    // frame it has.
    co_await forge::EndOfFrame();
    if (forge::GameObject* target = Target.Get())
        transform().SetPosition(target->transform().position() + forge::Vec3::up * kAboveTarget);
}

void TakeEffect::Update() {
    forge::GameObject* target = Target.Get();
    if (!target) {
        gameObject().SetActive(false);
        return;
    }
    const float dt = forge::Time::DeltaTime();
    forge::Transform& t = transform();
    if (GoingOut) {
        const forge::Vector3 side = Right ? forge::Vec3::right : -forge::Vec3::right;
        t.Translate(side * Speed * dt);
        if (GOT >= GoingOutTime) {
            GoingOut = false;
        } else {
            GOT += dt;
        }
    } else {
        // Unclamped on purpose: the effect closes a share of the gap each frame and may overshoot
        // a little at low frame rates; it is gone by the time that would show.
        const forge::Vector3 goal = target->transform().position() + forge::Vec3::up * kAboveTarget;
        t.Translate((goal - t.position()) * Speed * dt);
        if (GOT <= 0) {
            GoingOut = true;
            gameObject().SetActive(false);
        } else {
            GOT -= dt;
        }
    }
}

FORGE_COMPONENT(TakeEffect);

}  // namespace game
