/*
 * Applies the engine's component macro to RunnerMovement, whose Reflect visits no fields.
 */
#include "game/runner/RunnerMovement.h"

#include "engine/core/ComponentType.h"

namespace game {

FORGE_COMPONENT(RunnerMovement);

}  // namespace game
