#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/ShapeBuilder.h"
#include "engine/ui/UIElement.h"

struct ImDrawList;
struct ImFont;

namespace forge {

class Camera;
class Image;
class Joystick;
class PointerRouter;
class Slider;
class Text;
class TextMesh;
class Texture;

// Where and how one frame of widgets is drawn.
struct PaintTarget {
    ImDrawList* list = nullptr;
    Vector2 screenSize{450, 800};  // pixels
    float pointsPerPixel = 1;      // ImGui units per screen pixel (below 1 on high-DPI windows)
    const Camera* camera = nullptr;  // for world-space canvases and TextMesh; none: skipped
    // The ImGui texture of a sprite, or 0 when it cannot be shown (headless): the shape is
    // drawn in its colour instead.
    std::function<void*(const Texture&)> textureId;
};

// Turns a frame's widgets into Dear ImGui draw-list geometry: world labels and world-space
// canvases first (far to near; none while a shown screen object has a WorldCover), then
// screen canvases in draw order. Screen points are pixels
// with the origin bottom-left; the painter flips them into ImGui's top-left space.
class UIPainter {
public:
    void Paint(const std::vector<UIElement>& drawOrder, const std::vector<TextMesh*>& labels,
               const PointerRouter& pointer, const PaintTarget& target);

    // Maps a point of an element's local space to ImGui coordinates.
    struct Mapper {
        Matrix4 matrix{1.0f};     // local to world (screen pixels on a screen canvas)
        const Camera* camera = nullptr;  // set for world-space canvases
        float screenHeight = 800;
        float pointsPerPixel = 1;
        bool visible = true;      // false when a world point falls behind the camera
        Vector2 ToScreen(Vector2 local);  // pixels, origin bottom-left
        Vector2 Map(Vector2 local);       // ImGui units
        float PixelsPerUnit();
    };

private:
    void PaintElement(const UIElement& e, Mapper& m, float alpha, const PaintTarget& target);
    void PaintImage(const Image& image, const PixelRect& rect, Mapper& m, float alpha, const PaintTarget& target);
    void PaintSlider(const Slider& slider, const PixelRect& rect, Mapper& m, float alpha, const PaintTarget& target);
    void PaintText(const Text& text, const UIElement& e, Mapper& m, float alpha, const PaintTarget& target);
    void PaintJoystick(const Joystick& stick, float alpha, const PaintTarget& target);
    void PaintLabel(const TextMesh& label, const PaintTarget& target);
    void FillPieces(const std::vector<Polygon2>& pieces, Vector2 offset, Mapper& m, const Color& color,
                    ImDrawList& list, void* texture, const PixelRect& uvRect);
    // Lines laid out in a box (ImGui units) by alignment, with an outline when asked.
    void DrawTextBlock(ImDrawList& list, const std::string& text, bool bold, float size, Vector2 boxMin,
                       Vector2 boxMax, int alignment, bool wrap, bool shrink, float lineSpacing, const Color& color,
                       bool outline, const Color& outlineColor, float outlineWidth);

    std::vector<Matrix4> pressTransforms;  // per element, reused
};

}  // namespace forge
