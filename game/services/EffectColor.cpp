#include "game/services/EffectColor.h"

#include "engine/core/ComponentType.h"

namespace game {

void EffectColor::SetColor(forge::Color C) {
    for (const forge::Ref<forge::ParticleSystem>& effect : effects) {
        forge::ParticleSystem* system = effect.Get();
        if (!system) continue;
        // One colour for every particle: a random range or hue would hide the tint.
        system->colorMode = forge::ParticleColorMode::Constant;
        system->startColor = C;
    }
}

FORGE_COMPONENT(EffectColor);

}  // namespace game
