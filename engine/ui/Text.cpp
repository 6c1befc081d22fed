/*
 * Turns fontSize into canvas units by its unit: with a frame height of 1000, a HeightFraction of
 * 0.05 gives 50.
 */
#include "engine/ui/Text.h"

namespace forge {

float Text::FontSizeInCanvasUnits(const CanvasMetrics& canvas) const {
    switch (fontSizeUnits) {
        case ScreenUnit::Pixels: return fontSize;
        case ScreenUnit::WidthFraction: return fontSize * canvas.frame.x;
        case ScreenUnit::Fraction: return fontSize * canvas.size.y;
        case ScreenUnit::HeightFraction: return fontSize * canvas.frame.y;
    }
    return fontSize;
}

FORGE_COMPONENT(Text);

}  // namespace forge
