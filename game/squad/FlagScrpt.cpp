/*
 * Restarts the flag's tween on request; without one, nothing happens.
 */
#include "game/squad/FlagScrpt.h"

#include "engine/core/ComponentType.h"

namespace game {

void FlagScrpt::OpenFlag() {
    if (Anim) Anim->Restart(true);
}

FORGE_COMPONENT(FlagScrpt);

}  // namespace game
