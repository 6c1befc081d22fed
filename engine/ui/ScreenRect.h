#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace forge {

class Canvas;

// How a length in a ScreenRect (or a widget) is measured. Fractions refer to the canvas, which
// covers the screen, so a layout written in fractions looks the same at 450 × 800 and at
// 1080 × 1920; pixels are canvas units (reference pixels when the canvas has a reference size).
//   Pixels          canvas units
//   Fraction        x of the canvas width, y of the canvas height
//   WidthFraction   both of the layout frame's width (squares stay square)
//   HeightFraction  both of the layout frame's height
// On a screen the layout frame is the largest portrait 9:16 rect the screen holds: a phone
// screen's own width, and in a landscape window the width of a phone standing in its middle,
// so buttons sized by the width stay the size they have on a phone instead of growing with the
// window's width until they cover one another. On a world-space canvas it is the canvas.
enum class ScreenUnit { Pixels, Fraction, WidthFraction, HeightFraction };
FORGE_ENUM(ScreenUnit, Pixels, Fraction, WidthFraction, HeightFraction)

// The sizes lengths on one canvas are measured against.
struct CanvasMetrics {
    Vector2 size{0, 0};   // the canvas, in canvas units
    Vector2 frame{0, 0};  // what WidthFraction and HeightFraction are fractions of
    CanvasMetrics() = default;
    // A canvas that is its own frame (world-space panels).
    CanvasMetrics(Vector2 canvasSize) : size(canvasSize), frame(canvasSize) {}  // NOLINT: implicit on purpose
    CanvasMetrics(Vector2 canvasSize, Vector2 layoutFrame) : size(canvasSize), frame(layoutFrame) {}
    // A screen: the frame is the largest 9:16 rect inside it.
    static CanvasMetrics Screen(Vector2 canvasSize);
};

// An axis-aligned rectangle, origin bottom-left, y up.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The placement of a screen-space object inside its parent's rect:
//  - anchorMin / anchorMax are fractions of the parent rect. Equal anchors pin the object to one
//    point of the parent; different anchors stretch it with the parent along that axis.
//  - size is the object's size along an axis with equal anchors, and what is added to the
//    anchored span along a stretched axis (0 = exactly the span).
//  - position moves the pivot away from the anchors' reference point.
//  - pivot is the point of the object (fractions of its own rect) that position places, and
//    the centre of its scale and rotation.
// The layout writes the pivot's place into the Transform's local position, in the parent's
// local units; the Transform's scale and rotation then apply to the rect and its children, so
// tweens that scale or rotate a panel work as they do on any object. Moving the Transform by
// hand (a tween's LocalMove, SetPosition to a screen point) is noticed at the next layout and
// taken into `position`, so the object stays where it was put.
// The first layout of an object (when it is enabled under a canvas) places it by these fields
// alone; to show a fresh copy at a screen point, put it there after making it, as the object
// pool does. On a screen-space canvas world positions are screen pixels (origin bottom-left).
class ScreenRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100, 100};
    ScreenUnit sizeUnits = ScreenUnit::Pixels;
    Vector2 position{0, 0};
    ScreenUnit positionUnits = ScreenUnit::Pixels;

    // Setters for code that builds screens; they place the object (and its children) again at
    // once. Fields written directly take effect at the next layout pass (every frame).
    ScreenRect& Anchor(Vector2 min, Vector2 max);
    ScreenRect& Anchor(Vector2 point) { return Anchor(point, point); }
    ScreenRect& Pivot(Vector2 p);
    ScreenRect& Size(Vector2 s, ScreenUnit units);
    ScreenRect& Position(Vector2 p, ScreenUnit units);
    // Anchors (0,0)-(1,1), no extra size, no offset: covers the parent.
    ScreenRect& Stretch();

    // The rect in this object's own local units, relative to its pivot (the pivot is at 0,0).
    const PixelRect& LocalRect() const { return localRect; }
    // The rect's corners on the screen, in pixels (bottom-left, bottom-right, top-right,
    // top-left), through the Transform and its parents. Meaningful on screen-space canvases.
    std::array<Vector2, 4> ScreenCorners() const;
    // The smallest screen rect holding the corners.
    PixelRect ScreenBounds() const;
    // Whether a screen point (pixels, origin bottom-left) falls inside the rect as drawn,
    // rotated and scaled by the Transform. False on world-space canvases and before the first
    // layout.
    bool Contains(Vector2 screenPoint) const;
    // Local point (this object's units, pivot at 0,0) under a screen point; false when the
    // rect's plane is seen edge-on.
    bool ScreenToLocal(Vector2 screenPoint, Vector2& local) const;
    // Puts the pivot at a screen point (the layout keeps it there).
    void SetScreenPosition(Vector2 screenPoint);
    // The canvas this object is laid out on, or null outside any canvas.
    Canvas* canvas() const;
    bool IsLaidOut() const { return laidOut; }

    // Converts a length in `units` to canvas units on a canvas of these metrics (a plain size
    // is a canvas that is its own frame).
    static Vector2 ToCanvasUnits(Vector2 value, ScreenUnit units, const CanvasMetrics& canvas);
    static Vector2 FromCanvasUnits(Vector2 value, ScreenUnit units, const CanvasMetrics& canvas);

    // Places this object inside `parentRect` (in the parent's local units); run by the layout
    // pass, parents before children.
    void ApplyLayout(const PixelRect& parentRect, const CanvasMetrics& canvas);
    // Marks the object as laid out with a rect set from outside (the canvas root).
    void SetLayoutResult(const PixelRect& rect);
    // Lays out this object alone, from its parent's current rect (parents not yet laid out
    // first). The full pass runs every frame; this serves objects made or shown in between.
    void LayoutNow();

    // What a layout pass can change on this object. A pass that only draws keeps it first and
    // puts it back after drawing, so a window's frames change nothing a headless run would not.
    struct Kept {
        ScreenRect* rect = nullptr;
        Vector2 position;
        Vector3 localPosition;
        PixelRect localRect;
        Vector2 lastWritten;
        bool laidOut = false;
    };
    Kept Keep();
    static void PutBack(const Kept& kept);

    template <class V>
    void Reflect(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("size", size);
        v("sizeUnits", sizeUnits);
        v("position", position);
        v("positionUnits", positionUnits);
    }

    void OnEnable() override;

private:
    void Relayout();
    PixelRect localRect;
    Vector2 lastWritten{0, 0};
    bool laidOut = false;
};

}  // namespace forge
