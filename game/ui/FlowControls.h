#pragma once
#include "engine/core/World.h"

namespace game {

// The game manager's and progress keeper's operations for the event lists of screens and
// level pieces. Data can only call methods of objects in its own file; this component, placed
// in the file, passes each call on to the scene's game manager and progress keeper.
class FlowControls : public forge::Component {
public:
    void MainMenu();
    void StartGame();
    void Win();
    void Lose();
    void Resume();
    void NextLevel();
    void Back();
    void AddMoney(int value);
    void AddLevelMoney(int value);
    void SetLevelMoney(int value);
    void Collect();

    template <class V>
    void Reflect(V& v) {
        v.Method("MainMenu", &FlowControls::MainMenu);
        v.Method("StartGame", &FlowControls::StartGame);
        v.Method("Win", &FlowControls::Win);
        v.Method("Lose", &FlowControls::Lose);
        v.Method("Resume", &FlowControls::Resume);
        v.Method("NextLevel", &FlowControls::NextLevel);
        v.Method("Back", &FlowControls::Back);
        v.Method("AddMoney", &FlowControls::AddMoney);
        v.Method("AddLevelMoney", &FlowControls::AddLevelMoney);
        v.Method("SetLevelMoney", &FlowControls::SetLevelMoney);
        v.Method("Collect", &FlowControls::Collect);
    }
};

}  // namespace game
