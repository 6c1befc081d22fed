#pragma once
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace game {

// A level object the runner uses up (a pickup, a gate): taken, it shrinks away and switches
// itself off, so it can neither be seen nor touched again.
class Collectable : public forge::Component {
public:
    float ShrinkTime = 0.15f;

    void Take();

    void Awake() override;
    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("ShrinkTime", ShrinkTime);
        v.Method("Take", &Collectable::Take);
    }

private:
    forge::Routine SwitchOffAfter(float seconds);

    forge::Vector3 shownScale{1, 1, 1};
    bool taken = false;
};

}  // namespace game
