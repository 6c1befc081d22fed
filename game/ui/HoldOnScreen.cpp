/*
 * Turns a viewport point and depth into a world position; without a main camera the object stays
 * where it is.
 */
#include "game/ui/HoldOnScreen.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"

namespace game {

void HoldOnScreen::Place() {
    const forge::Camera* camera = forge::Camera::main();
    if (!camera) return;
    transform().SetPosition(camera->ViewportToWorldPoint({ScreenPoint.x, ScreenPoint.y, Depth}));
}

FORGE_COMPONENT(HoldOnScreen);

}  // namespace game
