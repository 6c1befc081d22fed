#pragma once
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace game {

// Keeps a world object (a label, a coin) at one point of the screen, a set distance in front
// of the main camera, whichever mode's camera it is and wherever it has moved: a world label
// that belongs with a screen control, such as a price shown beside the button that spends it.
// Placed after the frame's moves, so it does not trail the camera by a frame.
class HoldOnScreen : public forge::Component {
public:
    forge::Vector2 ScreenPoint{0.5f, 0.5f};  // fractions of the screen, from the bottom left
    float Depth = 8;                         // world units in front of the camera

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

    template <class V>
    void Reflect(V& v) {
        v("ScreenPoint", ScreenPoint);
        v("Depth", Depth);
    }

private:
    void Place();
};

}  // namespace game
