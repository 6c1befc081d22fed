#include "game/ui/LevelProgressUI.h"

#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"

namespace game {

void LevelProgressUI::Listen(forge::Listeners<LevelProgressUI>& on) {
    on(GameManager::onMainMenu, &LevelProgressUI::MainMenu);
}

// The panel this sits on is hidden at each main menu, so the event alone would leave the
// number of the first level played: read the current level whenever the display shows.
void LevelProgressUI::OnEnable() { MainMenu(); }

void LevelProgressUI::MainMenu() {
    LevelSystemManager* levels = LevelSystemManager::inst.Get();
    int current = levels ? levels->CurrentLevel : 0;
    if (CurrentLevel) CurrentLevel->text = std::to_string(current + 1);
    if (NextLevel) NextLevel->text = std::to_string(current + 2);
}

void LevelProgressUI::Update() {
    forge::Slider* slider = Player_LevelSlide.Get();
    LevelSystemManager* levels = LevelSystemManager::inst.Get();
    if (slider && levels && slider->gameObject().ActiveInHierarchy()) slider->SetMaxValue(levels->CurrentDistance);
}

FORGE_COMPONENT(LevelProgressUI);

}  // namespace game
