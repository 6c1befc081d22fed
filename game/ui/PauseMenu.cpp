#include "game/ui/PauseMenu.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Input.h"
#include "game/core/GameManager.h"

namespace game {

void PauseMenu::Listen(forge::Listeners<PauseMenu>& on) {
    on(GameManager::onStartTheGame, &PauseMenu::LevelStarted);
    on(GameManager::onMainMenu, &PauseMenu::BackToMenu);
    on(GameManager::onWin, &PauseMenu::Close);
    on(GameManager::onLose, &PauseMenu::Close);
}

void PauseMenu::Update() {
    if (!forge::Input::GetKeyDown(forge::Key::Escape)) return;
    if (paused) Continue();
    else Pause();
}

void PauseMenu::Pause() {
    const GameManager* gm = GameManager::inst.Get();
    if (paused || !inLevel || !gm || !gm->isPlaying || gm->isWin || gm->isLost) return;
    paused = true;
    heldScale = forge::Time::TimeScale();
    forge::Time::SetTimeScale(0);
    if (forge::GameObject* panel = Panel.Get()) panel->SetActive(true);
}

void PauseMenu::Continue() {
    if (!paused) return;
    paused = false;
    forge::Time::SetTimeScale(heldScale);
    if (forge::GameObject* panel = Panel.Get()) panel->SetActive(false);
}

void PauseMenu::LevelStarted() { inLevel = true; }

// A main menu reached from the pause screen leaves the game manager's play flag set until the
// next start; the menu itself is not a level in play, so Escape there pauses nothing.
void PauseMenu::BackToMenu() {
    inLevel = false;
    Close();
}

// The game set its own time scale with the event; only the screen goes.
void PauseMenu::Close() {
    if (!paused) return;
    paused = false;
    if (forge::GameObject* panel = Panel.Get()) panel->SetActive(false);
}

FORGE_COMPONENT(PauseMenu);

}  // namespace game
