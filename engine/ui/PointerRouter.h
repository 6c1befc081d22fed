#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UIElement.h"

namespace forge {

class Component;
class InputState;

// Turns the engine's pointer (the first touch or the primary mouse button, scripted or real)
// into widget presses: the topmost widget under the finger when it goes down keeps the press
// until the finger lifts. A Button clicks when the finger lifts over it; a Joystick follows the
// finger wherever it goes. Headless runs go through the same path.
class PointerRouter {
public:
    // The widget that would take a press at `screenPoint`: the topmost Button, Joystick or
    // raycast-target Graphic under it in draw order, or null.
    static Component* HitTest(const std::vector<UIElement>& drawOrder, Vector2 screenPoint);

    // One frame of pointer input against this frame's layout.
    void Route(const InputState& input, const std::vector<UIElement>& drawOrder);
    // Lets go of whatever holds the pointer, without clicking.
    void Cancel();

    bool Captured() const { return captured; }
    Button* PressedButton() const { return button.Get(); }
    Joystick* ActiveJoystick() const { return joystick.Get(); }

private:
    void Press(Vector2 p, const std::vector<UIElement>& drawOrder);
    void Drag(Vector2 p);
    void Release(Vector2 p);

    Ref<Button> button;
    Ref<Joystick> joystick;
    bool captured = false;  // a widget (or a shielding graphic) took this press
};

}  // namespace forge
