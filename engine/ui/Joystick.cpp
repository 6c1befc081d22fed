/*
 * Turns a press, its drags and its release into a direction of length at most 1. PointerDown sets
 * the ring's centre, PointerDrag measures the finger from there in pixels against RangeInPixels,
 * and PointerUp zeroes the direction. Drags without a press are ignored.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace forge {

float Joystick::RangeInPixels() const {
    CanvasMetrics canvasSize;
    float pixelsPerUnit = 1;
    if (const Canvas* c = gameObject().GetComponentInParent<Canvas>()) {
        canvasSize = c->Metrics();
        pixelsPerUnit = c->ScaleFactor();
    }
    // The x component: a Fraction range is a fraction of the screen width, a WidthFraction one
    // of the layout frame's.
    float units = ScreenRect::ToCanvasUnits({handleRange, handleRange}, handleRangeUnits, canvasSize).x;
    // At least one pixel, because PointerDrag divides by the range.
    return std::max(units * pixelsPerUnit, 1.0f);
}

Vector2 Joystick::Origin() const {
    if (held) return origin;
    if (const ScreenRect* r = gameObject().GetComponent<ScreenRect>()) return r->ScreenBounds().center();
    return Vector2(transform().position());
}

Vector2 Joystick::KnobPosition() const { return held ? knob : Origin(); }

void Joystick::PointerDown(Vector2 screenPoint) {
    held = true;
    origin = screenPoint;
    knob = screenPoint;
    direction = {0, 0};
}

void Joystick::PointerDrag(Vector2 screenPoint) {
    if (!held) return;
    float range = RangeInPixels();
    Vector2 offset = screenPoint - origin;
    float length = glm::length(offset);
    if (length > range) {
        // With a range of 100 and the finger 150 to the right, the ring moves 50 right and the
        // finger ends on its edge.
        if (followFinger) origin = screenPoint - offset * (range / length);
        offset *= range / length;
        length = range;
    }
    knob = origin + offset;
    float amount = length / range;
    // The rest is not rescaled: a deadZone of 0.2 makes the length jump from 0 to 0.2.
    if (amount < deadZone || length <= 0) {
        direction = {0, 0};
        return;
    }
    direction = offset / range;
    // Rounding may leave the length a hair over one.
    float l = glm::length(direction);
    if (l > 1.0f) direction /= l;
}

void Joystick::PointerUp() {
    held = false;
    direction = {0, 0};
}

FORGE_COMPONENT(Joystick);

}  // namespace forge
