#pragma once
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/tween/ColorTarget.h"

namespace forge {

// Fades and switches a whole subtree of screen objects at once: alpha multiplies the colour of
// everything drawn under it (a screen fading in), and a group that is not interactable makes
// its buttons and joysticks ignore the pointer. Fading it (a colour tween on its alpha) fades the
// whole screen.
class CanvasGroup : public Component, public ColorTarget {
public:
    float alpha = 1;
    bool interactable = true;

    Color GetColor() const override { return {1, 1, 1, alpha}; }
    void SetColor(Color c) override { alpha = c.a; }

    template <class V>
    void Reflect(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
    }
};

}  // namespace forge
