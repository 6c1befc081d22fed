#pragma once
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace forge {

// Marks a screen object that covers the world: while it is shown, the world's labels and
// world-space canvases (floating texts, count badges, price tags) are not drawn. They are
// painted over the 3D scene without depth, so a result or pause screen drawn over a dimmed
// world would otherwise show every label of the level through it, as bright as the screen's own
// text.
class WorldCover : public Component {
public:
    template <class V>
    void Reflect(V&) {}
};

}  // namespace forge
