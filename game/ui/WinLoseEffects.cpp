#include "game/ui/WinLoseEffects.h"

#include "engine/core/ComponentType.h"
#include "game/core/GameManager.h"

namespace game {

void WinLoseEffects::Listen(forge::Listeners<WinLoseEffects>& on) {
    on(GameManager::onWin, &WinLoseEffects::Win);
    on(GameManager::onLose, &WinLoseEffects::Lose);
}

void WinLoseEffects::Start() {
    if (forge::GameObject* confetti = Confetti.Get()) confetti->SetActive(false);
}

void WinLoseEffects::Win() {
    // Off and on again: every effect under it starts from the beginning.
    if (forge::GameObject* confetti = Confetti.Get()) {
        confetti->SetActive(false);
        confetti->SetActive(true);
    }
}

void WinLoseEffects::Lose() { forge::Log("Lose"); }

FORGE_COMPONENT(WinLoseEffects);

}  // namespace game
