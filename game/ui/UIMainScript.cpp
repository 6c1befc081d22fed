/*
 * Turns game events into showing or hiding one screen object. Listen ties each event to a handler,
 * the handler looks up its column in the row of this screen's type, and Apply acts on the result.
 * On the main menu event a tutorial screen also picks the hint for the control scheme in use.
 */
#include "game/ui/UIMainScript.h"

#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// What each lifecycle event does to each type of screen: S shows, H hides, '-' leaves it.
// Rows follow UiType; columns: onMainMenu, onStartTheGame, onWin, onLose, onshowWin,
// onshowLose, onResume, OnshowJoystic, OnhideJoystic.
enum Column { kMainMenu, kStart, kWin, kLose, kShowWin, kShowLose, kResume, kShowJoystic, kHideJoystic, kColumns };
// Indexed by enum number, so the rows must keep UiType's order and each string needs one letter
// per Column. A Lose screen on onshowLose reads row 3, letter 5 of "H-H-HSH--", counted from 0,
// which is S: it is shown.
constexpr const char* kTable[8] = {
    /* MainMenu */ "SHHH-H---",
    /* GamePlay */ "HSHHHH---",
    /* Pause    */ "HH-------",
    /* Lose     */ "H-H-HSH--",
    /* Win      */ "H--HS----",
    /* Joystic  */ "SSHH---SH",
    /* Tutorial */ "SHHH-----",
    /* Curser   */ "---------",
};
}  // namespace

void UIMainScript::Listen(forge::Listeners<UIMainScript>& on) {
    on(GameManager::onMainMenu, &UIMainScript::MainMenu);
    on(GameManager::onStartTheGame, &UIMainScript::StartGame);
    on(GameManager::onWin, &UIMainScript::Win);
    on(GameManager::onLose, &UIMainScript::Lose);
    on(GameManager::onshowLose, &UIMainScript::ShowLose);
    on(GameManager::onshowWin, &UIMainScript::ShowWin);
    on(GameManager::onResume, &UIMainScript::Resum);
    on(UIManager::OnshowJoystic, &UIMainScript::ShowJoystic);
    on(UIManager::OnhideJoystic, &UIMainScript::HideJoystic);
}

void UIMainScript::Apply(Act act) {
    forge::GameObject* screen = MainUI.Get();
    // Keep leaves the object as it was, so a screen opened by an earlier event stays open through
    // events that do not concern it.
    if (!screen || act == Act::Keep) return;
    screen->SetActive(act == Act::Show);
}

// Declared ahead because the handlers below use it before its definition.
static UIMainScript::Act ActFor(UiType type, Column column);

void UIMainScript::MainMenu() {
    Apply(ActFor(type, kMainMenu));
    if (type == UiType::Tutorial) PickHint();
}
void UIMainScript::StartGame() { Apply(ActFor(type, kStart)); }
void UIMainScript::Win() { Apply(ActFor(type, kWin)); }
void UIMainScript::Lose() { Apply(ActFor(type, kLose)); }
void UIMainScript::ShowWin() { Apply(ActFor(type, kShowWin)); }
void UIMainScript::ShowLose() { Apply(ActFor(type, kShowLose)); }
void UIMainScript::Resum() { Apply(ActFor(type, kResume)); }
void UIMainScript::ShowJoystic() { Apply(ActFor(type, kShowJoystic)); }
void UIMainScript::HideJoystic() { Apply(ActFor(type, kHideJoystic)); }

static UIMainScript::Act ActFor(UiType type, Column column) {
    int row = static_cast<int>(type);
    // A type number outside the eight rows changes nothing instead of reading past the table.
    if (row < 0 || row >= 8) return UIMainScript::Act::Keep;
    switch (kTable[row][column]) {
        case 'S': return UIMainScript::Act::Show;
        case 'H': return UIMainScript::Act::Hide;
        default: return UIMainScript::Act::Keep;
    }
}

void UIMainScript::PickHint() {
    UIManager* manager = UIManager::ui.Get();
    // Without a manager the scheme is none, which matches no hint, so all three are switched off.
    ControlType scheme = manager ? manager->UI.ControlType : ControlType::none;
    auto set = [](const forge::Ref<forge::GameObject>& hint, bool show) {
        if (forge::GameObject* g = hint.Get()) g->SetActive(show);
    };
    set(TutorialHints.JoystickTutorial, scheme == ControlType::UseJoystick);
    set(TutorialHints.TextTutorial, scheme == ControlType::Text);
    set(TutorialHints.SwipeTutorial, scheme == ControlType::Swipe);
}

FORGE_COMPONENT(UIMainScript);

}  // namespace game
