#pragma once
#include <string>

#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenRect.h"

namespace forge {

// Where text sits in its rect.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
FORGE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
           LowerCenter, LowerRight)

// A line (or lines) of text in DejaVu Sans, placed in its ScreenRect. The defaults are the
// game's look for numbers and titles: bold white with a dark outline, readable over any
// background. fontSize is a fraction of the screen height by default, so a title keeps its
// share of the screen at every resolution. In data:
//     { "type": "Text", "text": "LEVEL 3", "fontSize": 0.045, "alignment": "MiddleCenter" }
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 0.05f;
    // HeightFraction (of the canvas height), WidthFraction, or Pixels (canvas units); Fraction
    // is read as HeightFraction.
    ScreenUnit fontSizeUnits = ScreenUnit::HeightFraction;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    bool outline = true;
    Color outlineColor{0.08f, 0.08f, 0.14f, 0.9f};
    float outlineWidth = 0.07f;  // of the font size
    // Break lines at spaces to stay inside the rect's width.
    bool wrap = false;
    // Draw smaller rather than spill out of the rect (never larger than fontSize).
    bool shrinkToFit = true;
    float lineSpacing = 1.0f;

    void SetText(const std::string& value) { text = value; }
    // The font size in canvas units for a canvas of `canvasSize` units.
    float FontSizeInCanvasUnits(const CanvasMetrics& canvas) const;

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v("text", text);
        v("fontSize", fontSize);
        v("fontSizeUnits", fontSizeUnits);
        v("alignment", alignment);
        v("bold", bold);
        v("outline", outline);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
        v("wrap", wrap);
        v("shrinkToFit", shrinkToFit);
        v("lineSpacing", lineSpacing);
        v.Method("SetText", &Text::SetText);
    }
};

}  // namespace forge
