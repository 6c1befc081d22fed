/*
 * Turns one particle effect on and off through its emission rate, 150 or 0, and publishes the
 * component in Inst from Awake; without an effect both calls do nothing.
 */
#include "game/ui/SpeedLinesScritp.h"

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<SpeedLinesScritp> SpeedLinesScritp::Inst;

void SpeedLinesScritp::Awake() { Inst = this; }

void SpeedLinesScritp::Show() {
    if (forge::ParticleSystem* effect = Effect.Get()) effect->SetEmissionRate(150);
}

void SpeedLinesScritp::Hide() {
    if (forge::ParticleSystem* effect = Effect.Get()) effect->SetEmissionRate(0);
}

FORGE_COMPONENT(SpeedLinesScritp);
FORGE_SERVICE(SpeedLinesScritp, Inst);

}  // namespace game
