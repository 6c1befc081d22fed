/*
 * Runs the built-in action chosen by type, then invokes OnClickAction for every type, even when
 * NextLevel finds no game manager.
 */
#include "game/ui/IndependentButton.h"

#include "game/core/GameManager.h"
#include "game/core/Progress.h"

namespace game {

void IndependentButton::OnClick() {
    switch (type) {
        case ButtonType::NextLevel:
            if (GameManager* gm = GameManager::inst.Get()) gm->NextLevel();
            break;
        case ButtonType::Collect: Progress::Collect(); break;
        case ButtonType::None: break;
    }
    OnClickAction.Invoke();
}

FORGE_COMPONENT(IndependentButton);

}  // namespace game
