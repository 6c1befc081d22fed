#pragma once
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Speed lines streaming past the screen's edges while the runner is boosted: switched on and
// off by the emission rate, so lines already out finish their flight.
class SpeedLinesScritp : public forge::Component {
public:
    static forge::Slot<SpeedLinesScritp> Inst;

    forge::Ref<forge::ParticleSystem> Effect;

    void Show();
    void Hide();

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("Effect", Effect);
        v.Method("Show", &SpeedLinesScritp::Show);
        v.Method("Hide", &SpeedLinesScritp::Hide);
    }
};

}  // namespace game
