/*
 * Raises game events, directly and through GameManager calls, and checks which screens are on
 * afterwards. The Screens fixture builds a small UI by hand: a UIManager and one UIMainScript per
 * screen type, each switching a screen object below it. Its state is read back as a string of S
 * and H, one letter per type, which the tests compare with the expected one. Some tests raise
 * events without stepping the world, others step it to let the first frame or a delayed screen
 * come through. The last test leaves the screens aside and drives the touch marker with scripted
 * pointer input.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/ui/UIMainScript.h"
#include "game/ui/UIManager.h"

using game::ControlType;
using game::GameManager;
using game::UiType;
using game::UIManager;

namespace {

// The world owns the objects; the pointers here are shortcuts into it and stay valid as long as
// the fixture does.
struct Screens {
    forge::World world;
    GameManager* gm = nullptr;
    UIManager* manager = nullptr;
    std::map<UiType, forge::GameObject*> screens;  // each screen's MainUI
    game::UIMainScript* tutorial = nullptr;
    forge::GameObject* hints[3] = {};

    explicit Screens(ControlType scheme, game::UiInteractivity start = game::UiInteractivity::MainMenu_Show) {
        gm = &world.CreateGameObject("GameManager").AddComponent<GameManager>();
        forge::GameObject& ui = world.CreateGameObject("UI");
        // Kept off while it is filled, so the scripts wake with their type, MainUI and hints
        // already set.
        ui.SetActive(false);
        manager = &ui.AddComponent<UIManager>();
        manager->UI.ControlType = scheme;
        manager->UI.uiInteractivity = start;
        // Covers the UiType values 0 to 7, which gives the eight letters of Shown.
        for (int t = 0; t <= 7; ++t) {
            auto type = static_cast<UiType>(t);
            // The script sits on a holder that stays on; it shows and hides the screen below it.
            forge::GameObject& holder = world.CreateGameObject("Holder" + std::to_string(t), &ui.transform());
            forge::GameObject& screen = world.CreateGameObject("Screen" + std::to_string(t), &holder.transform());
            auto& s = holder.AddComponent<game::UIMainScript>();
            s.type = type;
            s.MainUI = &screen;
            screens[type] = &screen;
            if (type == UiType::Tutorial) {
                tutorial = &s;
                const char* names[3] = {"Joystick", "Text", "Swipe"};
                for (int i = 0; i < 3; ++i) hints[i] = &world.CreateGameObject(names[i], &screen.transform());
                s.TutorialHints.JoystickTutorial = hints[0];
                s.TutorialHints.TextTutorial = hints[1];
                s.TutorialHints.SwipeTutorial = hints[2];
            }
        }
        // Switching the root on wakes the manager and the eight scripts together, after the last
        // field is set.
        ui.SetActive(true);
    }

    // "S" or "H" for each screen type, in UiType order.
    std::string Shown() {
        // The map is sorted by its key, which puts the letters in enum order. activeSelf reads the
        // screen's own switch, whatever its parents are set to.
        std::string s;
        for (auto& [type, screen] : screens) s += screen->activeSelf() ? 'S' : 'H';
        return s;
    }
    // Sets the screens directly, past the scripts and events, to give a known starting state.
    void SetAll(bool on) {
        for (auto& [type, screen] : screens) screen->SetActive(on);
    }
};

TEST(ScreenFlow, EachEventShowsAndHidesItsScreens) {
    // For every event, start from all screens shown and from all hidden: the screens the event
    // leaves alone keep either state. Columns are MainMenu GamePlay Pause Lose Win Joystic
    // Tutorial Curser.
    struct Case {
        const char* event;
        std::function<void(Screens&)> raise;
        // Read the two strings together: S in both means the event shows the screen, H in both
        // means it hides it, and S then H means it leaves it alone. For onWin, Pause, Win and
        // Curser are S then H: the event itself does not bring up the win screen, onshowWin does.
        const char* fromShown;
        const char* fromHidden;
    };
    std::vector<Case> cases = {
        {"onMainMenu", [](Screens&) { GameManager::onMainMenu.Raise(); }, "SHHHHSSS", "SHHHHSSH"},
        {"onStartTheGame", [](Screens&) { GameManager::onStartTheGame.Raise(); }, "HSHSSSHS", "HSHHHSHH"},
        {"onWin", [](Screens&) { GameManager::onWin.Raise(); }, "HHSHSHHS", "HHHHHHHH"},
        {"onLose", [](Screens&) { GameManager::onLose.Raise(); }, "HHSSHHHS", "HHHHHHHH"},
        {"onshowWin", [](Screens&) { GameManager::onshowWin.Raise(); }, "SHSHSSSS", "HHHHSHHH"},
        {"onshowLose", [](Screens&) { GameManager::onshowLose.Raise(); }, "HHSSSSSS", "HHHSHHHH"},
        {"onResume", [](Screens&) { GameManager::onResume.Raise(); }, "SSSHSSSS", "HHHHHHHH"},
        {"OnshowJoystic", [](Screens&) { UIManager::OnshowJoystic.Raise(); }, "SSSSSSSS", "HHHHHSHH"},
        {"OnhideJoystic", [](Screens&) { UIManager::OnhideJoystic.Raise(); }, "SSSSSHSS", "HHHHHHHH"},
    };
    for (const Case& c : cases) {
        // A fresh UI per event, in Developing mode and never stepped, so what changes comes from
        // the raised event alone.
        Screens s(ControlType::UseJoystick, game::UiInteractivity::Developing);
        s.SetAll(true);
        c.raise(s);
        EXPECT_EQ(s.Shown(), c.fromShown) << c.event << " from all shown";
        s.SetAll(false);
        c.raise(s);
        EXPECT_EQ(s.Shown(), c.fromHidden) << c.event << " from all hidden";
    }
}

// Starting from all hidden, one frame has to give what onMainMenu gives in the table above, plus
// the choice of hint for the swipe scheme.
TEST(ScreenFlow, FirstFrameAnnouncesTheJoystickAndCallsTheMainMenu) {
    Screens s(ControlType::Swipe);
    s.SetAll(false);
    s.world.Step();
    // The joystick screen is hidden by the announcement and shown again by the main menu.
    EXPECT_EQ(s.Shown(), "SHHHHSSH");
    EXPECT_FALSE(s.hints[0]->activeSelf());
    EXPECT_FALSE(s.hints[1]->activeSelf());
    EXPECT_TRUE(s.hints[2]->activeSelf()) << "only the swipe hint";
}

TEST(ScreenFlow, DevelopingStartsNothing) {
    Screens s(ControlType::UseJoystick, game::UiInteractivity::Developing);
    s.SetAll(false);
    // One screen is put up beforehand, because a stray main menu call would hide Pause as well as
    // show its own screens.
    s.screens[UiType::Pause]->SetActive(true);
    s.world.StepFrames(3);
    EXPECT_EQ(s.Shown(), "HHSHHHHH");
}

TEST(ScreenFlow, ThroughAWinAndALoss) {
    Screens s(ControlType::UseJoystick);
    s.SetAll(false);
    s.world.Step();
    // No step between the calls here: StartGame and Win switch the screens before they return.
    s.gm->StartGame();
    EXPECT_EQ(s.Shown(), "HSHHHSHH");
    s.gm->Win();
    EXPECT_EQ(s.Shown(), "HHHHSHHH") << "only the win screen, in the same frame";
    s.gm->NextLevel();
    s.gm->StartGame();
    s.gm->Lose();
    EXPECT_EQ(s.Shown(), "HHHHHHHH") << "nothing up for a moment";
    // Unlike the win screen, the lose screen comes up only after a delay, which 1.6 seconds must
    // cover.
    s.world.StepSeconds(1.6f);
    EXPECT_EQ(s.Shown(), "HHHSHHHH");
    // Resume takes the lose screen down and, as in the table, brings no other screen up.
    s.gm->Resume();
    EXPECT_EQ(s.Shown(), "HHHHHHHH");
}

TEST(TouchMarker, FollowsThePointerInEachMode) {
    struct Step {
        uint64_t frame;
        bool active;
        forge::Vector3 scale;
    };
    forge::World w;
    auto& manager = w.CreateGameObject("UI").AddComponent<UIManager>();
    // Developing keeps the main menu from starting, since this world has no screens or
    // GameManager.
    manager.UI.uiInteractivity = game::UiInteractivity::Developing;
    forge::GameObject& marker = w.CreateGameObject("Marker");
    manager.UI.CorsurImage = &marker.transform();
    auto input = std::make_unique<forge::ScriptedInput>();
    // The first argument is the frame number: down on frame 3, moved on frame 4, up on frame 6.
    // The step counts below are matched to these, so change them together.
    input->Press(3, {100, 200}).Move(4, {150, 250}).Release(6, {150, 250});
    w.SetInputSource(std::move(input));

    manager.UI.Corsur = game::UiCorsur::Continue;
    // Ends on the press frame: the marker is squashed and stands at the pointer.
    w.StepFrames(3);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_EQ(marker.transform().localScale(), forge::Vector3(1.2f, 0.8f, 1.2f));
    EXPECT_FLOAT_EQ(marker.transform().position().x, 100);
    w.Step();
    EXPECT_FLOAT_EQ(marker.transform().position().y, 250);
    // Frames 5 and 6; the release on 6 gives the marker its normal scale back, but in Continue
    // mode it is not asked to vanish.
    w.StepFrames(2);
    EXPECT_EQ(marker.transform().localScale(), forge::Vector3(1, 1, 1));

    manager.UI.Corsur = game::UiCorsur::none;
    w.Step();
    EXPECT_FALSE(marker.activeSelf());
}

}  // namespace
