#pragma once
#include "engine/core/World.h"

namespace game {

// The collect effect: bursts out sideways from over its target for `GoingOutTime` seconds,
// then homes back onto the spot 1.5 units above it and hands itself back to its pool. Its
// user writes `Target` and `Right` right after taking the copy from the pool.
class TakeEffect : public forge::Component {
public:
    forge::Ref<forge::GameObject> Target;
    float Speed = 10;
    float GoingOutTime = 0.5f;
    bool Right = false;

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("Speed", Speed);
        v("GoingOutTime", GoingOutTime);
        v("Right", Right);
    }

private:
    forge::Routine PlaceOverTarget();

    bool GoingOut = false;
    // The phase clock: counts up while flying out, back down while homing. It carries over to
    // the next activation (about 0 by then).
    float GOT = 0;
};

}  // namespace game
