/*
 * Passes calls from event lists to the game's flow and money operations. The flow methods go
 * through WithManager, which looks the game manager up anew at each call; the money methods call
 * static functions of Progress and need no manager.
 */
#include "game/ui/FlowControls.h"

#include "game/core/GameManager.h"
#include "game/core/Progress.h"

namespace game {

namespace {
// Runs f at most once. With no manager the call is dropped with a warning, so these methods can be
// called in a scene without one.
template <class F>
void WithManager(F f) {
    if (GameManager* gm = GameManager::inst.Get()) {
        f(*gm);
    } else {
        forge::LogWarning("FlowControls: there is no game manager in the scene");
    }
}
}  // namespace

void FlowControls::MainMenu() { WithManager([](GameManager& gm) { gm.MainMenu(); }); }
void FlowControls::StartGame() { WithManager([](GameManager& gm) { gm.StartGame(); }); }
void FlowControls::Win() { WithManager([](GameManager& gm) { gm.Win(); }); }
void FlowControls::Lose() { WithManager([](GameManager& gm) { gm.Lose(); }); }
void FlowControls::Resume() { WithManager([](GameManager& gm) { gm.Resume(); }); }
void FlowControls::NextLevel() { WithManager([](GameManager& gm) { gm.NextLevel(); }); }
void FlowControls::Back() { WithManager([](GameManager& gm) { gm.Back(); }); }
void FlowControls::AddMoney(int value) { Progress::AddMoney(value); }
void FlowControls::AddLevelMoney(int value) { Progress::AddLevelMoney(value); }
void FlowControls::SetLevelMoney(int value) { Progress::SetLevelMoney(value); }
void FlowControls::Collect() { Progress::Collect(); }

FORGE_COMPONENT(FlowControls);

}  // namespace game
