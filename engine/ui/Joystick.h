#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/ScreenRect.h"

namespace forge {

// An on-screen stick for one thumb. Its ScreenRect is the area that takes a press (often the
// lower part of the screen); where the finger goes down a translucent ring appears with a solid
// knob that follows the finger, up to handleRange from the ring's centre. Direction() is the
// knob's offset over handleRange: length at most 1, right is +x, up is +y; zero once the
// finger lifts.
class Joystick : public Component {
public:
    float handleRange = 100;
    ScreenUnit handleRangeUnits = ScreenUnit::Pixels;
    // Offsets shorter than this fraction of the range read as zero (a resting thumb).
    float deadZone = 0.0f;
    // The ring follows a finger dragged beyond the range, so the stick never runs out.
    bool followFinger = false;
    // Show the ring at the area's centre while nobody touches it.
    bool visibleWhenIdle = false;
    Color ringColor{1, 1, 1, 0.5f};
    Color knobColor{1, 1, 1, 0.95f};
    float knobSize = 0.5f;  // knob radius over the ring radius

    Vector2 Direction() const { return direction; }
    float Horizontal() const { return direction.x; }
    float Vertical() const { return direction.y; }
    bool IsHeld() const { return held; }
    // Screen points (pixels) of the ring's centre and of the knob; the area's centre at rest.
    Vector2 Origin() const;
    Vector2 KnobPosition() const;
    // The range in screen pixels, as drawn.
    float RangeInPixels() const;

    // Called by the pointer routing with screen points.
    void PointerDown(Vector2 screenPoint);
    void PointerDrag(Vector2 screenPoint);
    void PointerUp();

    template <class V>
    void Reflect(V& v) {
        v("handleRange", handleRange);
        v("handleRangeUnits", handleRangeUnits);
        v("deadZone", deadZone);
        v("followFinger", followFinger);
        v("visibleWhenIdle", visibleWhenIdle);
        v("ringColor", ringColor);
        v("knobColor", knobColor);
        v("knobSize", knobSize);
    }

    void OnDisable() override { PointerUp(); }

private:
    bool held = false;
    Vector2 origin{0, 0};   // screen pixels
    Vector2 knob{0, 0};     // screen pixels
    Vector2 direction{0, 0};
};

}  // namespace forge
