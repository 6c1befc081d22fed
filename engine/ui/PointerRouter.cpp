#include "engine/ui/PointerRouter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"

namespace forge {

Component* PointerRouter::HitTest(const std::vector<UIElement>& drawOrder, Vector2 p) {
    for (size_t i = drawOrder.size(); i-- > 0;) {
        const UIElement& e = drawOrder[i];
        if (!e.interactable || !e.rect || !e.canvas || e.canvas->renderMode != CanvasMode::ScreenSpace) continue;
        GameObject& g = e.transform->gameObject();
        Button* b = g.GetComponent<Button>();
        Joystick* j = g.GetComponent<Joystick>();
        Graphic* shield = nullptr;
        for (Graphic* graphic : g.GetComponents<Graphic>())
            if (graphic->enabled() && graphic->raycastTarget) shield = graphic;
        bool wants = (b && b->enabled()) || (j && j->enabled()) || shield;
        if (!wants || !e.rect->Contains(p)) continue;
        if (b && b->enabled()) return b;
        if (j && j->enabled()) return j;
        return shield;
    }
    return nullptr;
}

void PointerRouter::Route(const InputState& input, const std::vector<UIElement>& drawOrder) {
    Vector2 p = input.pointerPosition;
    // Within one frame the pointer may have lifted and gone down again (a quick second tap),
    // or gone down and lifted (a tap): finish the old press before starting the new one.
    if (captured && input.pointerUp) Release(p);
    if (input.pointerDown) Press(input.pointerDownPosition, drawOrder);
    if (captured && input.pointerUp && !input.pointerHeld) Release(p);
    if (captured && input.pointerHeld) Drag(p);
}

void PointerRouter::Press(Vector2 p, const std::vector<UIElement>& drawOrder) {
    Cancel();
    Component* target = HitTest(drawOrder, p);
    if (!target) return;
    captured = true;
    if (auto* b = dynamic_cast<Button*>(target)) {
        if (!b->IsInteractable()) return;  // covers what is under it, does nothing itself
        button = b;
        b->PointerDown();
    } else if (auto* j = dynamic_cast<Joystick*>(target)) {
        joystick = j;
        j->PointerDown(p);
    }
}

void PointerRouter::Drag(Vector2 p) {
    if (Button* b = button.Get()) {
        const ScreenRect* r = b->gameObject().GetComponent<ScreenRect>();
        bool inside = r && r->Contains(p) && b->gameObject().ActiveInHierarchy();
        b->PointerMoved(inside);
    }
    if (Joystick* j = joystick.Get()) j->PointerDrag(p);
}

void PointerRouter::Release(Vector2 p) {
    Ref<Button> pressed = button;
    Ref<Joystick> stick = joystick;
    button.Reset();
    joystick.Reset();
    captured = false;
    if (Joystick* j = stick.Get()) j->PointerUp();
    if (Button* b = pressed.Get()) {
        const ScreenRect* r = b->gameObject().GetComponent<ScreenRect>();
        bool inside = r && r->Contains(p);
        // Clicking may show, hide or destroy anything, this button included: nothing of the
        // press is touched after it.
        b->PointerUp(inside && b->IsInteractable());
    }
}

void PointerRouter::Cancel() {
    if (Button* b = button.Get()) b->PointerCancel();
    if (Joystick* j = joystick.Get()) j->PointerUp();
    button.Reset();
    joystick.Reset();
    captured = false;
}

}  // namespace forge
