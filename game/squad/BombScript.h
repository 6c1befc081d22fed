#pragma once
#include "engine/core/World.h"

namespace game {

// A trigger that blasts every enemy soldier it touches away from its centre.
class BombScript : public forge::Component {
public:
    void OnTriggerEnter(forge::Collider& other) override;

    template <class V>
    void Reflect(V&) {}
};

}  // namespace game
