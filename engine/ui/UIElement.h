#pragma once
#include "engine/ui/ScreenRect.h"

namespace forge {

class Canvas;
class Transform;

// One visible object under a canvas, as one layout pass found it: the pass lists them in draw
// order for the pointer routing and the painter of the same frame. The pointers live only as
// long as that frame's pass (nothing keeps them across frames).
struct UIElement {
    Transform* transform = nullptr;
    ScreenRect* rect = nullptr;  // null for an object without a ScreenRect
    PixelRect localRect;         // its rect in its own local units (the parent's, without one)
    Canvas* canvas = nullptr;
    int parent = -1;             // index of the nearest listed ancestor, -1 for the canvas root
    float alpha = 1;             // product of the CanvasGroups above and on it
    bool interactable = true;    // false under a CanvasGroup that turns the pointer off
};

}  // namespace forge
