// Pausing a level in play: when it may pause, what it keeps, and what ends it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/ui/PauseMenu.h"

using game::GameManager;
using game::PauseMenu;

namespace {

class Pausing : public ::testing::Test {
protected:
    // Declared first because the initialiser of gm below already creates an object in it.
    forge::World world;
    GameManager* gm = &world.CreateGameObject("GameManager").AddComponent<GameManager>();
    forge::GameObject* panel = nullptr;
    PauseMenu* menu = nullptr;
    forge::ScriptedInput* input = nullptr;

    Pausing() {
        forge::GameObject& screen = world.CreateGameObject("PauseScreen");
        panel = &world.CreateGameObject("Panel", &screen.transform());
        panel->SetActive(false);
        // The menu sits on the parent, which stays active, so it goes on hearing the Escape key
        // while the panel is hidden.
        menu = &screen.AddComponent<PauseMenu>();
        menu->Panel = panel;
        auto script = std::make_unique<forge::ScriptedInput>();
        // The pointer is taken before the move, since the world owns the script from then on. It
        // is valid only as long as the world keeps that input source.
        input = script.get();
        world.SetInputSource(std::move(script));
        world.Step();
    }
    void Escape() {
        // The press is booked for the coming frame, the one the next Step runs; the current frame
        // number has already passed.
        input->KeyPress(world.time().frameCount + 1, forge::Key::Escape);
        world.Step();
    }
};

TEST_F(Pausing, OnlyALevelInPlayPauses) {
    struct Case {
        const char* when;
        void (*reach)(GameManager&);
    };
    const Case cases[] = {
        {"main menu", [](GameManager& g) { g.MainMenu(); }},
        {"won", [](GameManager& g) { g.StartGame(); g.Win(); }},
        {"lost", [](GameManager& g) { g.StartGame(); g.Lose(); }},
        // MainMenu leaves the play flag set; the menu is not a level in play all the same.
        {"main menu during play", [](GameManager& g) { g.StartGame(); g.MainMenu(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // All cases share one manager and one menu, so each starts again from the main menu and
        // not from the state the last one left.
        gm->MainMenu();
        c.reach(*gm);
        menu->Pause();
        EXPECT_FALSE(menu->Paused());
        EXPECT_FALSE(panel->activeSelf());
        // A refused pause must not touch the time scale either.
        EXPECT_EQ(forge::Time::TimeScale(), 1.0f);
    }
}

TEST_F(Pausing, GameTimeStopsAndGoesOnAtTheScaleItHad) {
    gm->StartGame();
    forge::Time::SetTimeScale(0.3f);  // the squad's slow motion by a barrel
    menu->Pause();
    EXPECT_TRUE(menu->Paused());
    EXPECT_TRUE(panel->activeSelf());
    const double at = world.time().time;
    world.StepFrames(30);
    EXPECT_EQ(world.time().time, at);
    // If this call stored the present scale again, it would store 0, and Continue would bring back
    // 0 instead of 0.3.
    menu->Pause();  // a second press changes nothing
    menu->Continue();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(forge::Time::TimeScale(), 0.3f);
    world.Step();
    EXPECT_GT(world.time().time, at);

    // Escape does the same, both ways.
    Escape();
    EXPECT_TRUE(menu->Paused());
    EXPECT_EQ(forge::Time::TimeScale(), 0.0f);
    // The second press is heard at a time scale of 0, so the menu's key check must not depend on
    // game time passing.
    Escape();
    EXPECT_FALSE(menu->Paused());
    EXPECT_FLOAT_EQ(forge::Time::TimeScale(), 0.3f);
}

TEST_F(Pausing, ALevelThatEndsOrAMainMenuClosesThePauseScreen) {
    // Both endings are called as member pointers, and each must close the screen within the call,
    // since no step follows.
    for (void (GameManager::*end)() : {&GameManager::Lose, &GameManager::MainMenu}) {
        gm->MainMenu();
        gm->StartGame();
        menu->Pause();
        ASSERT_TRUE(menu->Paused());
        (gm->*end)();
        EXPECT_FALSE(menu->Paused());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(forge::Time::TimeScale(), 1.0f) << "the game's own scale, not the one held for the pause";
        // With nothing paused any more, Continue must leave the scale alone.
        menu->Continue();
        EXPECT_EQ(forge::Time::TimeScale(), 1.0f);
    }
}

}  // namespace
