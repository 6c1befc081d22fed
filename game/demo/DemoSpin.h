#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// Turns its object steadily about a local axis.
class DemoSpin : public forge::Component {
public:
    float DegreesPerSecond = 30;
    forge::Vector3 Axis{0, 1, 0};

    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("DegreesPerSecond", DegreesPerSecond);
        v("Axis", Axis);
    }
};

}  // namespace game
