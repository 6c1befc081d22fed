#pragma once
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class MoneyMultiplayerManager;

// A numbered plate of the finish run: the commander touching it sets the level money to ten
// times its number.
class MoneyMultiplayer : public forge::Component {
public:
    int Value = 0;
    forge::Ref<MoneyMultiplayerManager> Manager;

    void OnTriggerEnter(forge::Collider& other) override;

    template <class V>
    void Reflect(V& v) {
        v("Value", Value);
        v("Manager", Manager);
    }
};

}  // namespace game
