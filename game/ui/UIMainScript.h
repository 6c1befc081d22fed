/*
 * Declares the screen types and the component that switches a screen's object on game events. The
 * type chooses the reaction, MainUI is the object switched, and the hints come into play only on a
 * tutorial screen.
 */
#pragma once
#include "engine/core/World.h"

namespace game {

// The number is also the row in the table of reactions, so a new value needs a row at the same
// position.
enum class UiType { MainMenu = 0, GamePlay = 1, Pause = 2, Lose = 3, Win = 4, Joystic = 5, Tutorial = 6, Curser = 7 };
FORGE_ENUM(UiType, MainMenu, GamePlay, Pause, Lose, Win, Joystic, Tutorial, Curser)

// The tutorial hint of each control scheme.
struct InitialTutorial {
    forge::Ref<forge::GameObject> JoystickTutorial;
    forge::Ref<forge::GameObject> TextTutorial;
    forge::Ref<forge::GameObject> SwipeTutorial;

    template <class V>
    void Reflect(V& v) {
        v("JoystickTutorial", JoystickTutorial);
        v("TextTutorial", TextTutorial);
        v("SwipeTutorial", SwipeTutorial);
    }
};

// One per screen: shows or hides the screen's object as the game's lifecycle events arrive.
class UIMainScript : public forge::Component {
public:
    UiType type = UiType::MainMenu;
    // May be unset: events then switch no screen, though a tutorial screen still picks its hint.
    forge::Ref<forge::GameObject> MainUI;
    InitialTutorial TutorialHints;

    static void Listen(forge::Listeners<UIMainScript>& on);

    void MainMenu();
    void StartGame();
    void Win();
    void Lose();
    void ShowLose();
    void ShowWin();
    void Resum();
    void ShowJoystic();
    void HideJoystic();

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("MainUI", MainUI);
        v("TutorialHints", TutorialHints);
    }

    // Public because the lookup function that returns it stands outside the class.
    enum class Act { Show, Hide, Keep };

private:
    void Apply(Act act);
    void PickHint();
};

}  // namespace game
