#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/tween/ColorTarget.h"
#include "engine/ui/Text.h"

namespace forge {

// Text placed in the 3D world (gate signs, prices, "+1" labels): drawn over the scene at the
// screen point of its object, always facing the camera, sized in world units so it shrinks
// with distance like the things it labels. Labels nearer the camera are drawn over farther
// ones, within a sortingOrder shared with world-space canvases; a label behind the camera is
// not drawn.
class TextMesh : public Component, public ColorTarget {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1.0f;  // height of a line in world units, times the object's scale
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    bool outline = true;
    Color outlineColor{0.08f, 0.08f, 0.14f, 0.9f};
    float outlineWidth = 0.07f;  // of the character size
    float lineSpacing = 1.0f;
    // Distance from the camera at which the label starts to fade, and at which it is gone
    // (fadeEnd 0: drawn at any distance). A row of labels down a long road, such as the numbers
    // of the finish plates, would otherwise pile up near the horizon in a smear too small to read.
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    // World labels and world-space canvases are drawn by ascending sortingOrder, and far to near
    // within one order. A badge that must stay readable (a squad's count) takes a higher order
    // than the labels that pop up around it, which then pass behind it instead of over it.
    int sortingOrder = 0;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    void SetText(const std::string& value) { text = value; }
    // How much of the label shows seen from `distance` units away: 1 up to fadeStart, easing
    // down to 0 at fadeEnd.
    float DistanceAlpha(float distance) const;

    template <class V>
    void Reflect(V& v) {
        v("text", text);
        v("color", color);
        v("characterSize", characterSize);
        v("alignment", alignment);
        v("bold", bold);
        v("outline", outline);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
        v("lineSpacing", lineSpacing);
        v("fadeStart", fadeStart);
        v("fadeEnd", fadeEnd);
        v("sortingOrder", sortingOrder);
        v.Method("SetText", &TextMesh::SetText);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace forge
