#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/ui/Graphic.h"

namespace forge {

// A tappable area: a click is the pointer going down inside the button and coming up inside
// it again, as on a phone; sliding off before lifting cancels. The topmost interactable widget
// under the pointer gets the press. While pressed (and the finger still over it) the target
// graphic darkens and the button shrinks a little; a button that is not interactable is drawn
// faded and ignores presses (it still covers what is under it).
// In data, a button that can be pressed once (a call's target is an object of the same file,
// named by its path from the file's root object; "." is the root itself):
//     { "name": "Play", "components": [
//         { "type": "Button", "onClick": [
//             { "target": { "ref": "." }, "component": "Button", "method": "SetInteractable", "args": [false] } ] } ] }
class Button : public Component {
public:
    EventList onClick;
    bool interactable = true;
    // The graphic tinted by the button's state; unset: the Image (or other graphic) on the
    // button's own object.
    Ref<Graphic> targetGraphic;
    Color pressedTint{0.72f, 0.72f, 0.72f, 1};
    Color disabledTint{0.75f, 0.75f, 0.75f, 0.5f};
    float pressedScale = 0.95f;

    // Runs onClick now, as a tap would: nothing when not interactable or not active.
    void Click();
    void SetInteractable(bool value) { interactable = value; }
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Held down by the pointer (whether or not the finger is over it right now).
    bool IsHeld() const { return held; }
    // Drawn pressed: held with the finger over it.
    bool IsPressed() const { return held && pointerInside; }
    // The tint for the target graphic in the button's present state.
    Color CurrentTint() const;
    Graphic* TargetGraphic() const;

    // Called by the pointer routing.
    void PointerDown();
    void PointerMoved(bool inside) { pointerInside = inside; }
    // Lifting the finger: a click when it is over the button.
    void PointerUp(bool inside);
    void PointerCancel();

    template <class V>
    void Reflect(V& v) {
        v("onClick", onClick);
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("pressedTint", pressedTint);
        v("disabledTint", disabledTint);
        v("pressedScale", pressedScale);
        v.Method("SetInteractable", &Button::SetInteractable);
    }

    void OnDisable() override { PointerCancel(); }

private:
    bool held = false;
    bool pointerInside = false;
};

}  // namespace forge
