#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/tween/ColorTarget.h"

namespace forge {

// Base of the widgets that draw with a colour (Image, Text). The colour is what tweens fade;
// a Button targeting the graphic tints it while it is pressed or not interactable.
class Graphic : public Component, public ColorTarget {
public:
    Color color = Color::White();
    // A graphic that is a raycast target takes the pointer when it is the topmost thing under
    // it, so a panel can shield the buttons beneath it. Off by default: labels and icons let
    // the press through to the button they sit on.
    bool raycastTarget = false;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // Multiplied into the colour when drawing; set by the painter from the Button targeting
    // this graphic each frame (white otherwise).
    Color stateTint = Color::White();

protected:
    template <class V>
    void ReflectGraphic(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

}  // namespace forge
