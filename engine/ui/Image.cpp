/*
 * Clamps an Image's fill on reading as well as writing, since data reaches the raw field through
 * Reflect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace forge {

namespace {
float Clamp01Finite(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

float Image::fillAmount() const { return Clamp01Finite(fill); }
void Image::SetFillAmount(float amount) { fill = Clamp01Finite(amount); }

FORGE_COMPONENT(Image);

}  // namespace forge
