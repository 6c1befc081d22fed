#include "game/squad/NinjaDash.h"

#include <cmath>
#include <numbers>

#include "engine/core/ComponentType.h"

namespace game {

void NinjaDash::OnEnable() {
    left = 0;
    if (Body) {
        Body->SetLocalRotation(forge::IdentityRotation());
        Body->SetLocalScale({1, 1, 1});
    }
}

void NinjaDash::LateUpdate() {
    forge::Animator* anim = Anim.Get();
    // The trigger can only have been set if the Animator changed since the last look.
    if (anim && (anim->Layout() != seenLayout || anim->Revision() != seenRevision)) {
        if (anim->BoolAt(ninjaId.For(*anim)[0])) {
            anim->ResetTrigger("Ninja");
            left = DashSeconds;
        }
        seenLayout = anim->Layout();
        seenRevision = anim->Revision();
    }
    forge::Transform* body = Body.Get();
    if (left <= 0) {
        // Nothing to show: the body goes back to rest (the last step of a dash leaves it a
        // hair off, sin of pi being no exact zero) and the component sleeps until woken.
        if (body) {
            body->SetLocalRotation(forge::IdentityRotation());
            body->SetLocalScale({1, 1, 1});
        }
        SetEnabled(false);
        return;
    }
    left = std::max(left - world().time().deltaTime, 0.0f);
    if (!body) return;
    // Up quickly and back down: a sine over the dash.
    const float k = std::sin(std::numbers::pi_v<float> * (1 - left / DashSeconds));
    body->SetLocalRotation(forge::AngleAxis(LeanDegrees * k, forge::Vec3::right));
    body->SetLocalScale({1 - 0.15f * k, 1 - 0.1f * k, 1 + 0.6f * k});
}

FORGE_COMPONENT(NinjaDash);

}  // namespace game
