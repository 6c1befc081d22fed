#include "game/ui/LevelProgressUI.h"

#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"

namespace game {

void LevelProgressUI::OnEnable() { GameManager::onMainMenu.Subscribe(this, &LevelProgressUI::MainMenu); }
void LevelProgressUI::OnDisable() { GameManager::onMainMenu.Unsubscribe(this, &LevelProgressUI::MainMenu); }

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
