#pragma once
#include <cstdint>
#include <string>

#include "engine/core/World.h"

namespace game {

// The projectile soldiers fire (pool tag "Bullet"): it flies along its forward, or homes in on
// a barrel, and hits the first collider of its target's side that it meets. Anything tagged
// otherwise is flown through, so there is no friendly fire.
class BulletScript : public forge::Component {
public:
    void SetBullet(forge::Ref<forge::Transform> _Target, bool Follow, float SpeedMultiplayer);
    void DistroyBullet();

    const std::string& targetTag() const { return TargetTag; }
    float speed() const { return Speed; }

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(forge::Collider& other) override;

    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("FollowTarget", FollowTarget);
        v("LifeTime", LifeTime);
        v("BulletScriptSpeed", BulletScriptSpeed);
        v("Speed", Speed);
        v("TargetTag", TargetTag);
        v.Method("DistroyBullet", &BulletScript::DistroyBullet);
    }

private:
    forge::Ref<forge::Transform> Target;
    bool FollowTarget = false;
    float LifeTime = 0.5f;
    float BulletScriptSpeed = 50;
    float Speed = 0;
    std::string TargetTag;
    uint32_t uses = 0;  // counts the hand-outs from the pool
};

}  // namespace game
