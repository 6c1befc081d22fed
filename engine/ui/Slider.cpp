/*
 * Keeps the value within its bounds by passing it through Clamped in every setter, so moving a
 * bound can also move the value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace forge {

float Slider::Clamped(float v) const {
    if (!std::isfinite(v)) v = lowest;
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, std::min(lowest, highest), std::max(lowest, highest));
}

void Slider::SetValue(float v) { current = Clamped(v); }

void Slider::SetMinValue(float v) {
    lowest = wholeNumbers ? std::round(v) : v;
    current = Clamped(current);
}

void Slider::SetMaxValue(float v) {
    highest = wholeNumbers ? std::round(v) : v;
    current = Clamped(current);
}

float Slider::NormalizedValue() const {
    // Reversed bounds still work: lowest 10, highest 0 and value 4 give -6 / -10 = 0.6.
    float span = highest - lowest;
    if (std::abs(span) < 1e-9f) return 0.0f;
    return std::clamp((Clamped(current) - lowest) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(lowest + (highest - lowest) * t); }

FORGE_COMPONENT(Slider);

}  // namespace forge
