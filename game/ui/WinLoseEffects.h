#pragma once
#include "engine/core/Listeners.h"
#include "engine/core/World.h"

namespace game {

// The end of a level seen: confetti thrown anew on every win, a log line on a loss.
class WinLoseEffects : public forge::Component {
public:
    forge::Ref<forge::GameObject> Confetti;

    void Win();
    void Lose();

    static void Listen(forge::Listeners<WinLoseEffects>& on);
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("Confetti", Confetti);
    }
};

}  // namespace game
