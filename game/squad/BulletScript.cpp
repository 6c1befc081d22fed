#include "game/squad/BulletScript.h"

#include <limits>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/services/AudioSystem.h"
#include "game/squad/BarrelScript.h"
#include "game/squad/SoldierController.h"

namespace game {

void BulletScript::OnEnable() {
    Target.Reset();
    FollowTarget = false;
    // The hide of an earlier use must not cut this one short: a pooled bullet can come back
    // before its last life time has run out, so each hide only ends the use it was made for.
    const uint32_t use = ++uses;
    const float scale = world().time().timeScale;
    const float delay = scale > 0 ? LifeTime / scale : std::numeric_limits<float>::max();
    Invoke([this, use] {
        if (use == uses) DistroyBullet();
    }, delay);
    TargetTag.clear();
}

void BulletScript::SetBullet(forge::Ref<forge::Transform> _Target, bool Follow, float SpeedMultiplayer) {
    Target = _Target;
    FollowTarget = Follow;
    Speed = BulletScriptSpeed * SpeedMultiplayer;
    forge::Transform* t = _Target.Get();
    TargetTag = t ? t->gameObject().tag : std::string();
    if (AudioSystem* audio = AudioSystem::init.Get()) audio->PlaySound("Shoot", 0.01f, forge::Random::Range(0.8f, 1.2f));
}

void BulletScript::Update() {
    if (FollowTarget)
        if (forge::Transform* t = Target.Get()) transform().LookAt(t->position());
    transform().Translate({0, 0, Speed * world().time().deltaTime});
}

void BulletScript::DistroyBullet() {
    if (!gameObject().ActiveInHierarchy()) return;
    forge::Log("Auto hide");
    gameObject().SetActive(false);
}

void BulletScript::OnTriggerEnter(forge::Collider& other) {
    if (!gameObject().activeSelf()) return;  // already spent on an earlier contact of this step
    forge::GameObject& hit = other.gameObject();
    // Tags are compared as views: lengths first, so most contacts cost no byte comparison.
    if (std::string_view(TargetTag) != "Barrel") {
        if (TargetTag.empty() || hit.tag != TargetTag) return;
        if (auto* soldier = hit.GetComponent<SoldierController>()) soldier->TakeHit(1);
        gameObject().SetActive(false);
        return;
    }
    if (std::string_view(hit.tag) != "Barrel") return;
    if (forge::Distance(transform().position(), hit.transform().position()) >= 2) return;
    if (auto* barrel = hit.GetComponent<BarrelScript>()) {
        barrel->Health -= 1;
        if (barrel->Health <= 0) barrel->Exploid();
    }
    gameObject().SetActive(false);
}

FORGE_COMPONENT(BulletScript);

}  // namespace game
