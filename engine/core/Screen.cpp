/*
 * Answers screen queries from the current World's state, or from a default 450 by 800 one when no
 * World is current.
 */
#include "engine/core/Screen.h"

#include "engine/core/World.h"

namespace forge {

namespace {
const ScreenState& Current() {
    static ScreenState fallback;
    World* w = World::Current();
    return w ? w->screen() : fallback;
}
}  // namespace

int Screen::Width() { return Current().width; }
int Screen::Height() { return Current().height; }
float Screen::DpiScale() { return Current().dpiScale; }

}  // namespace forge
