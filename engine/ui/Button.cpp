/*
 * Turns pointer events into clicks: down and up keep the press flags, the tint is read from them,
 * and a release inside goes through Click.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace forge {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

Color Button::CurrentTint() const {
    if (!interactable) return disabledTint;
    if (IsPressed()) return pressedTint;
    return Color::White();
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::PointerDown() {
    held = true;
    pointerInside = true;
}

void Button::PointerUp(bool inside) {
    // Taken before the reset, which itself comes before Click so that onClick handlers find the
    // button already released.
    bool wasHeld = held;
    held = false;
    pointerInside = false;
    if (wasHeld && inside) Click();
}

void Button::PointerCancel() {
    held = false;
    pointerInside = false;
}

FORGE_COMPONENT(Button);

}  // namespace forge
