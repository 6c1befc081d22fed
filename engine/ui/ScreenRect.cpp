/*
 * Places a rect inside its parent's and maps it to and from the screen. ApplyLayout turns anchors,
 * size and position into a rect around the pivot plus a Transform position; corners and hit tests
 * then go through the Transform's matrices. lastWritten remembers the position the layout left, so
 * a different one means something else moved the object. A parent needs its rect before its
 * children are placed, and LayoutNow and Relayout keep to that order between full passes.
 */
#include "engine/ui/ScreenRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace forge {

ScreenRect& ScreenRect::Anchor(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
    Relayout();
    return *this;
}
ScreenRect& ScreenRect::Pivot(Vector2 p) {
    pivot = p;
    Relayout();
    return *this;
}
ScreenRect& ScreenRect::Size(Vector2 s, ScreenUnit units) {
    size = s;
    sizeUnits = units;
    Relayout();
    return *this;
}
ScreenRect& ScreenRect::Position(Vector2 p, ScreenUnit units) {
    position = p;
    positionUnits = units;
    Relayout();
    return *this;
}
ScreenRect& ScreenRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {0, 0};
    sizeUnits = ScreenUnit::Pixels;
    position = {0, 0};
    positionUnits = ScreenUnit::Pixels;
    Relayout();
    return *this;
}

CanvasMetrics CanvasMetrics::Screen(Vector2 canvasSize) {
    constexpr float kPortrait = 9.0f / 16.0f;  // width over height of the phone the game is made for
    // A 1600 × 900 window gets a frame of 506.25 × 900; a 450 × 1000 screen is limited by its
    // width and gets 450 × 800.
    return {canvasSize, {std::min(canvasSize.x, canvasSize.y * kPortrait), std::min(canvasSize.y, canvasSize.x / kPortrait)}};
}

Vector2 ScreenRect::ToCanvasUnits(Vector2 value, ScreenUnit units, const CanvasMetrics& canvas) {
    switch (units) {
        case ScreenUnit::Pixels: return value;
        case ScreenUnit::Fraction: return value * canvas.size;
        case ScreenUnit::WidthFraction: return value * canvas.frame.x;
        case ScreenUnit::HeightFraction: return value * canvas.frame.y;
    }
    return value;
}

Vector2 ScreenRect::FromCanvasUnits(Vector2 value, ScreenUnit units, const CanvasMetrics& canvas) {
    // A canvas side of about zero divides by 1 instead, so a position converted back stays finite.
    auto safe = [](float v) { return std::abs(v) > 1e-6f ? v : 1.0f; };
    switch (units) {
        case ScreenUnit::Pixels: return value;
        case ScreenUnit::Fraction: return {value.x / safe(canvas.size.x), value.y / safe(canvas.size.y)};
        case ScreenUnit::WidthFraction: return value / safe(canvas.frame.x);
        case ScreenUnit::HeightFraction: return value / safe(canvas.frame.y);
    }
    return value;
}

void ScreenRect::ApplyLayout(const PixelRect& parentRect, const CanvasMetrics& canvasSize) {
    Vector2 parentMin = parentRect.min();
    Vector2 parentSize = parentRect.size();
    Vector2 spanMin = parentMin + anchorMin * parentSize;
    Vector2 spanMax = parentMin + anchorMax * parentSize;
    // With equal anchors the span is a point and the pivot has no effect here. Stretched across a
    // parent 200 wide, a pivot of 0.25 puts the reference 50 from the left edge.
    Vector2 reference = spanMin + (spanMax - spanMin) * pivot;

    Transform& t = transform();
    Vector3 local = t.localPosition();
    // Skipped on the first layout, when lastWritten does not yet hold a place the layout wrote.
    // The new position is stored in the object's own units, so the steps below arrive at the same
    // place again.
    if (laidOut && (local.x != lastWritten.x || local.y != lastWritten.y)) {
        // Moved by hand since the last pass: keep it where it was put.
        position = FromCanvasUnits(Vector2(local.x, local.y) - reference, positionUnits, canvasSize);
    }

    // Size adds to the span: anchors 0 to 1 in a parent 400 wide with a size of -40 give a width
    // of 360.
    Vector2 rectSize = (spanMax - spanMin) + ToCanvasUnits(size, sizeUnits, canvasSize);
    Vector2 pivotPoint = reference + ToCanvasUnits(position, positionUnits, canvasSize);
    localRect = {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y};
    // An unchanged place is not written again, and z is passed through as it was found.
    if (!laidOut || local.x != pivotPoint.x || local.y != pivotPoint.y)
        t.SetLocalPosition({pivotPoint.x, pivotPoint.y, local.z});
    // Read back what the Transform holds, so the comparison next pass is exact.
    lastWritten = Vector2(t.localPosition());
    laidOut = true;
}

ScreenRect::Kept ScreenRect::Keep() {
    // Take this before the pass: ApplyLayout can overwrite each of these values.
    return {this, position, transform().localPosition(), localRect, lastWritten, laidOut};
}

void ScreenRect::PutBack(const Kept& kept) {
    ScreenRect& r = *kept.rect;
    // The pass may have taken a move by hand into position. Restoring it together with lastWritten
    // lets the next pass notice that same move again.
    r.position = kept.position;
    // Only a transform the pass moved is set again, so an unmoved one stays unmarked.
    if (r.transform().localPosition() != kept.localPosition) r.transform().SetLocalPosition(kept.localPosition);
    r.localRect = kept.localRect;
    r.lastWritten = kept.lastWritten;
    r.laidOut = kept.laidOut;
}

void ScreenRect::SetLayoutResult(const PixelRect& rect) {
    localRect = rect;
    // Recording the current place stops a later ApplyLayout from taking it for a move by hand.
    lastWritten = Vector2(transform().localPosition());
    laidOut = true;
}

std::array<Vector2, 4> ScreenRect::ScreenCorners() const {
    const Matrix4& m = transform().localToWorldMatrix();
    const PixelRect& r = localRect;
    auto map = [&](float x, float y) { return Vector2(m * Vector4(x, y, 0, 1)); };
    return {map(r.x, r.y), map(r.x + r.width, r.y), map(r.x + r.width, r.y + r.height), map(r.x, r.y + r.height)};
}

PixelRect ScreenRect::ScreenBounds() const {
    auto corners = ScreenCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool ScreenRect::ScreenToLocal(Vector2 screenPoint, Vector2& local) const {
    // The screen looks along +z at the canvas plane: intersect that line with the rect's plane
    // (its local z = 0), which also copes with a rect tilted by a 3D rotation.
    Matrix4 inverse = transform().worldToLocalMatrix();
    // The point has w = 1 and is moved by the matrix; the direction below has w = 0, so
    // translation leaves it alone.
    Vector3 origin = Vector3(inverse * Vector4(screenPoint, 0, 1));
    Vector3 along = Vector3(inverse * Vector4(0, 0, 1, 0));
    if (std::abs(along.z) < 1e-6f) return false;
    float t = -origin.z / along.z;
    Vector3 p = origin + along * t;
    local = {p.x, p.y};
    // A NaN gets past the edge-on test, because comparing it gives false, and is turned away here.
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool ScreenRect::Contains(Vector2 screenPoint) const {
    if (!laidOut) return false;
    Canvas* c = canvas();
    if (!c || c->renderMode != CanvasMode::ScreenSpace) return false;
    Vector2 local;
    return ScreenToLocal(screenPoint, local) && localRect.Contains(local);
}

void ScreenRect::SetScreenPosition(Vector2 screenPoint) {
    Vector3 p = transform().position();
    // Leaves the position field alone; on a rect already laid out, the next ApplyLayout sees the
    // move and updates the field.
    transform().SetPosition({screenPoint.x, screenPoint.y, p.z});
}

Canvas* ScreenRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void ScreenRect::LayoutNow() {
    Canvas* c = canvas();
    if (!c) return;
    // The rect sits on the canvas object itself, so the canvas sets it and no anchors apply.
    if (&c->gameObject() == &gameObject()) {
        c->LayoutRoot();
        return;
    }
    // Climbs to the nearest ancestor that is the canvas or has a ScreenRect; plain objects in
    // between are passed over.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.GetComponent<Canvas>() == c) {
            c->LayoutRoot();
            ApplyLayout(c->RootRect(), c->Metrics());
            return;
        }
        if (ScreenRect* r = g.GetComponent<ScreenRect>()) {
            // Recursion places missing ancestors from the top down. A parent that is already laid
            // out is used as it stands.
            if (!r->laidOut) r->LayoutNow();
            ApplyLayout(r->localRect, c->Metrics());
            return;
        }
    }
}

void ScreenRect::Relayout() {
    // Before the first layout the setters just store their values, and OnEnable or the full pass
    // applies them.
    if (!laidOut || !isActiveAndEnabled()) return;
    LayoutNow();
    // Children placed inside the old rect follow the new one.
    std::vector<Transform*> pending(transform().Children().rbegin(), transform().Children().rend());
    // Children are pushed in reverse so they pop in sibling order, each parent ahead of its own
    // children.
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        // Skips the whole subtree, whereas a child without a laid-out rect is passed over but its
        // children are still visited.
        if (!t->gameObject().activeSelf()) continue;
        if (ScreenRect* r = t->gameObject().GetComponent<ScreenRect>(); r && r->laidOut) r->LayoutNow();
        for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) pending.push_back(*it);
    }
}

void ScreenRect::OnEnable() {
    // A widget made or shown during a frame is placed at once (from its parent's current rect),
    // so code that reads its rect or hit-tests it in the same frame sees where it will be.
    LayoutNow();
}

FORGE_COMPONENT(ScreenRect);

}  // namespace forge
