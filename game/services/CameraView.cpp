/*
 * Registers CameraView, a component that only carries data, with the engine.
 */
#include "game/services/CameraView.h"

#include "engine/core/ComponentType.h"

namespace game {

FORGE_COMPONENT(CameraView);

}  // namespace game
