#pragma once
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class EnemyManager;

// The enemy squad's trigger (tag "Enemy"): while the commander stands in it, its squad fires.
class EnemyController : public forge::Component {
public:
    forge::Ref<EnemyManager> EM;
    bool NinjaKill = false;

    void StartAttacking(bool _Start, forge::Collider* other);

    void OnTriggerEnter(forge::Collider& other) override;
    void OnTriggerExit(forge::Collider& other) override;

    template <class V>
    void Reflect(V& v) {
        v("EM", EM);
        v("NinjaKill", NinjaKill);
    }
};

}  // namespace game
