#include "engine/ui/Text.h"

namespace forge {

float Text::FontSizeInCanvasUnits(Vector2 canvasSize) const {
    switch (fontSizeUnits) {
        case ScreenUnit::Pixels: return fontSize;
        case ScreenUnit::WidthFraction: return fontSize * canvasSize.x;
        case ScreenUnit::Fraction:
        case ScreenUnit::HeightFraction: return fontSize * canvasSize.y;
    }
    return fontSize;
}

FORGE_COMPONENT(Text);

}  // namespace forge
