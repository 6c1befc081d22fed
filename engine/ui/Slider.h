#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/tween/ColorTarget.h"

namespace forge {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
FORGE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A bar showing a value between minValue and maxValue: a rounded track with a fill from one
// end. The value always lies in [minValue, maxValue] (whole numbers when wholeNumbers is set);
// moving a bound moves the value with it. The colour tweens fade is the fill's.
class Slider : public Component, public ColorTarget {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;
    Color fillColor{0.30f, 0.82f, 0.36f, 1};
    Color backgroundColor{0, 0, 0, 0.35f};
    float cornerRadius = 0.5f;  // of the shorter side, as on Image

    float value() const { return current; }
    float minValue() const { return lowest; }
    float maxValue() const { return highest; }
    void SetValue(float v);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Where the value lies between the bounds, 0 to 1 (0 when the bounds are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    Color GetColor() const override { return fillColor; }
    void SetColor(Color c) override { fillColor = c; }

    template <class V>
    void Reflect(V& v) {
        v("minValue", lowest);
        v("maxValue", highest);
        v("value", current);
        v("wholeNumbers", wholeNumbers);
        v("direction", direction);
        v("fillColor", fillColor);
        v("backgroundColor", backgroundColor);
        v("cornerRadius", cornerRadius);
        v.Method("SetValue", &Slider::SetValue);
    }

    // Data may name the bounds and the value in any order; the value is clamped once all are in.
    void Awake() override { SetValue(current); }

private:
    float Clamped(float v) const;
    float lowest = 0;
    float highest = 1;
    float current = 0;
};

}  // namespace forge
