#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Tints a group of particle effects with one colour.
class EffectColor : public forge::Component {
public:
    std::vector<forge::Ref<forge::ParticleSystem>> effects;

    // Every effect's particles from now on start in colour C (already emitted ones keep theirs).
    void SetColor(forge::Color C);

    template <class V>
    void Reflect(V& v) {
        v("effects", effects);
    }
};

}  // namespace game
