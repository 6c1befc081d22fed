#pragma once
#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"

namespace game {

// A flag raised when the enemy squad it belongs to is defeated.
class FlagScrpt : public forge::Component {
public:
    forge::Ref<forge::TweenAnimation> Anim;

    void OpenFlag();

    template <class V>
    void Reflect(V& v) {
        v("Anim", Anim);
        v.Method("OpenFlag", &FlagScrpt::OpenFlag);
    }
};

}  // namespace game
