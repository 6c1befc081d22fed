#pragma once
#include "engine/core/Color.h"

namespace forge {

// Something with a colour that tweens can fade and recolour: UI images and texts, materials.
// A component implements it beside Component; Tween::ColorTo, Tween::Fade and TweenAnimation's
// Fade and Color kinds find it by a cast, so the tween module needs no knowledge of the widgets.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace forge
