#pragma once
#include "engine/core/World.h"

namespace game {

// Pauses a level in play: the HUD's pause button (or Escape) stops game time and shows the
// pause screen, whose RESUME button (or Escape again) goes on at the time scale the game had,
// the squad's slow motion included. Only a level in play can pause; a level that ends or a main
// menu closes the screen.
class PauseMenu : public forge::Component {
public:
    forge::Ref<forge::GameObject> Panel;  // the pause screen, shown while paused

    void Pause();
    void Continue();
    bool Paused() const { return paused; }

    static void Listen(forge::Listeners<PauseMenu>& on);
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Panel", Panel);
        v("paused", paused);
        v("heldScale", heldScale);
        v("inLevel", inLevel);
        v.Method("Pause", &PauseMenu::Pause);
        v.Method("Continue", &PauseMenu::Continue);
    }

private:
    void Close();
    void LevelStarted();
    void BackToMenu();
    bool paused = false;
    bool inLevel = false;  // started and not yet left for a main menu
    float heldScale = 1;
};

}  // namespace game
