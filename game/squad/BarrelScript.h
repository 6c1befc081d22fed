#pragma once
#include "engine/core/World.h"

namespace game {

// A barrel beside the road that the commander shoots by standing still next to it; it blows
// up when its hits run out.
class BarrelScript : public forge::Component {
public:
    int Health = 0;

    void TakeHit(int hit);
    void Exploid();

    template <class V>
    void Reflect(V& v) {
        v("Health", Health);
        v.Method("TakeHit", &BarrelScript::TakeHit);
        v.Method("Exploid", &BarrelScript::Exploid);
    }
};

}  // namespace game
