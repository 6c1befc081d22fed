// The road of one play-through on the real scenes, headless, through scripted taps on the
// screens a player sees.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/store/SavedValues.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"
#include "game/runner/PlayerScript.h"
#include "game/ui/GiftScript.h"

using game::GameManager;
using game::Progress;

namespace {

// Screen points of the controls at the default 450 x 800 screen.
constexpr forge::Vector2 kTapToPlay{225, 400};
constexpr forge::Vector2 kLevelWin{328, 576};
constexpr forge::Vector2 kCollect{225, 288};
constexpr forge::Vector2 kNext{225, 136};
constexpr forge::Vector2 kRetry{225, 272};
constexpr forge::Vector2 kStick{225, 200};  // inside the squad's joystick area
constexpr forge::Vector2 kGiftBand{225, 300};  // the gift popup's lower band, off its buttons
constexpr forge::Vector2 kNoThanks{225, 96};
constexpr forge::Vector2 kPauseMenu{225, 200};  // the pause screen's MENU

class PlayThrough : public ::testing::Test {
protected:
    forge::Content content{FORGE_CONTENT_DIR};
    std::unique_ptr<forge::World> world;
    forge::ScriptedInput* input = nullptr;

    void Start(const std::string& scene, std::unique_ptr<forge::KeyValueStore> store = nullptr) {
        world = std::make_unique<forge::World>();
        if (store) world->GetSystem<forge::SavedValues>().Use(std::move(store));
        auto script = std::make_unique<forge::ScriptedInput>();
        input = script.get();
        world->SetInputSource(std::move(script));
        auto loaded = forge::LoadScene(*world, content, "scenes/" + scene);
        ASSERT_TRUE(loaded) << loaded.error;
    }
    void TapAt(forge::Vector2 p) { input->Tap(world->time().frameCount + 1, p); world->Step(); }
    bool Shown(const std::string& screen) {
        forge::GameObject* ui = world->Find("UI");
        forge::Transform* t = ui ? ui->transform().Find(screen + "/Panel") : nullptr;
        return t && t->gameObject().ActiveInHierarchy();
    }
    std::vector<std::string> Levels() {
        std::vector<std::string> names;
        for (auto* g : world->FindGameObjectsWithTag("Level"))
            if (!g->IsDestroyQueued()) names.push_back(g->name);
        return names;
    }
    GameManager& Gm() { return *GameManager::inst; }
    // The squad's level ends by the commander alone: the joystick held one way until it does
    // (forward runs the finish and wins, left walks into the water and loses).
    void WalkUntilTheEnd(forge::Vector2 direction) {
        input->Press(world->time().frameCount + 1, kStick);
        world->Step();
        input->Move(world->time().frameCount + 1, kStick + direction * 100.0f);
        for (int i = 0; i < 60 * 60 && !Gm().isWin && !Gm().isLost; ++i) world->Step();
        input->Release(world->time().frameCount + 1, kStick);
    }
};

TEST_F(PlayThrough, SquadWinCollectNextThenLoseAndRetry) {
    Start("squad_test");
    world->Step();
    // Frame 1: the first main menu, over the first level.
    EXPECT_TRUE(Shown("MainMenuScreen"));
    EXPECT_TRUE(Shown("JoystickScreen"));
    EXPECT_TRUE(Shown("TutorialScreen"));
    EXPECT_FALSE(Shown("HudScreen"));
    EXPECT_EQ(Levels(), (std::vector<std::string>{"SquadTest"}));
    EXPECT_FALSE(Gm().isPlaying);

    TapAt(kTapToPlay);
    EXPECT_TRUE(Gm().isPlaying);
    EXPECT_TRUE(Shown("HudScreen"));
    EXPECT_FALSE(Shown("MainMenuScreen"));
    EXPECT_FALSE(Shown("TutorialScreen"));
    world->StepFrames(10);

    WalkUntilTheEnd({0, 1});
    // The win screen is up in the same frame; the index is advanced and stored.
    EXPECT_TRUE(Gm().isWin);
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_FALSE(Shown("HudScreen"));
    EXPECT_EQ(Progress::LevelMoney, 100);
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 1);
    world->StepFrames(5);

    TapAt(kCollect);
    // Collect banks the level money, then goes on: the next template is made.
    EXPECT_EQ(Progress::Money, 100);
    EXPECT_EQ(forge::Prefs::GetInt("Money"), 100);
    EXPECT_EQ(Progress::LevelMoney, 0);
    EXPECT_TRUE(Shown("MainMenuScreen"));
    EXPECT_FALSE(Shown("WinScreen"));
    world->Step();
    EXPECT_EQ(Levels(), (std::vector<std::string>{"SquadTest"}));

    TapAt(kTapToPlay);
    world->StepFrames(5);
    WalkUntilTheEnd({-1, 0});
    uint64_t lostAt = world->time().frameCount;
    EXPECT_TRUE(Gm().isLost);
    EXPECT_FALSE(Shown("LoseScreen")) << "the lose screen comes 1.5 s later";
    EXPECT_FALSE(Shown("HudScreen"));
    // 1.5 s of game time from the loss, which came inside a physics step: that step may lie up
    // to one step length before the frame's time, so the screen comes 89 or 90 frames later.
    while (world->time().frameCount < lostAt + 88) world->Step();
    EXPECT_FALSE(Shown("LoseScreen"));
    world->StepFrames(2);
    EXPECT_TRUE(Shown("LoseScreen"));

    TapAt(kRetry);
    world->Step();
    EXPECT_EQ(Levels(), (std::vector<std::string>{"SquadTest"})) << "the same level again after a loss";
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 1);
    EXPECT_EQ(Progress::Money, 100) << "a loss banks nothing";
    EXPECT_TRUE(world->AuditLeftovers().empty());
}

TEST_F(PlayThrough, TheHudShowsTheLevelBeingPlayedEveryTime) {
    Start("squad_test");
    world->Step();
    auto hudLevel = [&] {
        forge::Transform* t = world->Find("UI")->transform().Find("HudScreen/Panel/Level/Number");
        return t ? t->gameObject().GetComponent<forge::Text>()->text : std::string("missing");
    };
    auto menuLevel = [&] {
        forge::Transform* t = world->Find("UI")->transform().Find("MainMenuScreen/Panel/Level/Number");
        return t && t->gameObject().ActiveInHierarchy() ? t->gameObject().GetComponent<forge::Text>()->text
                                                        : std::string("not shown");
    };
    EXPECT_EQ(menuLevel(), "1");
    TapAt(kTapToPlay);
    EXPECT_EQ(hudLevel(), "1");
    WalkUntilTheEnd({0, 1});
    world->StepFrames(5);
    TapAt(kNext);
    world->Step();
    EXPECT_EQ(menuLevel(), "2") << "the main menu names the level it starts";
    TapAt(kTapToPlay);
    EXPECT_EQ(hudLevel(), "2") << "the HUD panel is hidden at each main menu, yet shows the new level";
}

// A paused player can leave the level: MENU on the pause screen goes back to the main menu of
// the same level, with game time running again, in every mode.
TEST_F(PlayThrough, ThePauseScreensMenuLeadsBackToTheMainMenu) {
    for (const char* scene : {"squad", "runner", "stack"}) {
        SCOPED_TRACE(scene);
        Start(scene);
        world->Step();
        TapAt(kTapToPlay);
        world->StepFrames(30);
        ASSERT_TRUE(Gm().isPlaying);
        const std::vector<std::string> level = Levels();
        input->KeyPress(world->time().frameCount + 1, forge::Key::Escape);
        world->StepFrames(2);
        ASSERT_TRUE(Shown("PauseScreen"));
        EXPECT_EQ(forge::Time::TimeScale(), 0.0f);

        TapAt(kPauseMenu);
        world->Step();
        EXPECT_FALSE(Shown("PauseScreen"));
        EXPECT_TRUE(Shown("MainMenuScreen"));
        EXPECT_FALSE(Shown("HudScreen"));
        EXPECT_EQ(forge::Time::TimeScale(), 1.0f);
        EXPECT_EQ(Levels(), level) << "the same level, made afresh";
        EXPECT_EQ(forge::Prefs::GetInt("Level"), 0);
        // The game manager still counts the play as under way until the next start; Escape on
        // the menu pauses nothing all the same.
        input->KeyPress(world->time().frameCount + 1, forge::Key::Escape);
        world->StepFrames(2);
        EXPECT_FALSE(Shown("PauseScreen"));
        EXPECT_EQ(forge::Time::TimeScale(), 1.0f);
        TapAt(kTapToPlay);
        EXPECT_TRUE(Shown("HudScreen")) << "and it plays again from there";
        EXPECT_FALSE(Shown("MainMenuScreen"));
    }
}

TEST_F(PlayThrough, TheResultScreensNameTheLevelPlayed) {
    Start("runner");
    world->Step();
    auto shownLevel = [&](const std::string& screen) {
        forge::Transform* t = world->Find("UI")->transform().Find(screen + "/Panel/Level/Number");
        return t && t->gameObject().ActiveInHierarchy() ? t->gameObject().GetComponent<forge::Text>()->text
                                                        : std::string("not shown");
    };
    TapAt(kTapToPlay);
    game::PlayerScript::init->FinishScenario();
    world->StepSeconds(0.85f);
    ASSERT_TRUE(Gm().isWin);
    EXPECT_EQ(shownLevel("WinScreen"), "1") << "the level just won, though the stored index has moved on";
    TapAt(kNext);
    world->StepSeconds(2);
    TapAt(kNoThanks);  // the second level offers a gift first, once its box has opened
    world->StepFrames(30);
    TapAt(kTapToPlay);
    ASSERT_TRUE(Gm().isPlaying);
    Gm().Lose();
    world->StepSeconds(1.6f);
    EXPECT_EQ(shownLevel("LoseScreen"), "2");
}

TEST_F(PlayThrough, TheRunnersGiftHoldsTheRunAndLeavesTheHudLevelInSight) {
    auto store = forge::KeyValueStore::OpenInMemory();
    store->SetInt("Level", 1);
    Start("runner", std::move(store));
    world->StepSeconds(2);  // the box opens, then the title and the answers show
    ASSERT_TRUE(game::GiftScript::init);
    forge::GameObject* canvas = game::GiftScript::init->Canv.Get();
    ASSERT_TRUE(canvas && canvas->ActiveInHierarchy()) << "the second level offers a gift";
    const forge::PixelRect band = canvas->transform().Find("TopBand")->gameObject().GetComponent<forge::ScreenRect>()->ScreenBounds();

    // The menu is put away while the popup asks: nothing of it shows over the prize.
    EXPECT_FALSE(Shown("MainMenuScreen"));
    EXPECT_FALSE(Shown("TutorialScreen"));
    // A press on the popup, off its buttons, is the popup's: the run waits for the answer,
    // on a band and between the bands, over the prize.
    for (forge::Vector2 at : {kGiftBand, forge::Vector2{225, 440}}) {
        TapAt(at);
        world->StepFrames(5);
        EXPECT_FALSE(Gm().isPlaying) << at.y;
        EXPECT_FALSE(game::PlayerScript::init->startPlaying()) << at.y;
    }

    TapAt(kNoThanks);
    world->StepFrames(40);
    EXPECT_TRUE(Shown("MainMenuScreen")) << "the menu is back once the popup has closed";
    EXPECT_TRUE(Shown("TutorialScreen"));
    TapAt(kTapToPlay);
    ASSERT_TRUE(Gm().isPlaying);
    ASSERT_TRUE(Shown("HudScreen"));
    for (const char* part : {"HudScreen/Panel/Level", "HudScreen/Panel/LevelMoney"}) {
        const forge::PixelRect hud =
            world->Find("UI")->transform().Find(part)->gameObject().GetComponent<forge::ScreenRect>()->ScreenBounds();
        EXPECT_TRUE(hud.y >= band.y + band.height || hud.y + hud.height <= band.y)
            << part << " lies under the gift's title band";
    }
}

TEST_F(PlayThrough, EveryModeSceneHasTheDevelopmentKeys) {
    for (const char* scene : {"squad", "stack", "runner"}) {
        Start(scene);
        world->Step();
        int before = Progress::Money;
        input->KeyPress(world->time().frameCount + 1, forge::Key::A);
        world->StepFrames(2);
        EXPECT_EQ(Progress::Money, before + 5) << scene << ": key A adds 5 money";
        input->KeyPress(world->time().frameCount + 1, forge::Key::S);
        world->StepFrames(2);
        EXPECT_EQ(Progress::Money, before + 15) << scene << ": key S adds 10 money";
        world.reset();
    }
}

TEST_F(PlayThrough, NextWithoutCollectLeavesTheMoney) {
    Start("runner");
    world->Step();
    TapAt(kTapToPlay);
    game::PlayerScript::init->FinishScenario();
    world->StepSeconds(0.85f);
    EXPECT_TRUE(Gm().isWin);
    EXPECT_EQ(Progress::LevelMoney, 40) << "the runner adds ten per part of its chain";
    TapAt(kNext);
    EXPECT_EQ(Progress::Money, 0);
    world->Step();
    EXPECT_EQ(Levels(), (std::vector<std::string>{"Level2"}));
}

TEST_F(PlayThrough, StackLevelsHaveNoEndAndMoneyIsRealAtOnce) {
    Start("stack");
    world->Step();
    EXPECT_FALSE(Shown("HudScreen"));
    TapAt(kTapToPlay);
    TapAt({225, 576});  // the placeholder level's EARN 10
    EXPECT_EQ(Progress::Money, 10);
    EXPECT_FALSE(Gm().isWin);
    EXPECT_FALSE(Gm().isLost);
}

TEST_F(PlayThrough, MoneyAndLevelSurviveARestart) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("tapforge-restart-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    {
        Start("squad_test", forge::KeyValueStore::Open(file).store);
        world->Step();
        TapAt(kTapToPlay);
        WalkUntilTheEnd({0, 1});
        world->Step();
        TapAt(kCollect);
        world.reset();
    }
    Start("squad_test", forge::KeyValueStore::Open(file).store);
    EXPECT_EQ(Progress::Money, 100);
    world->Step();
    EXPECT_EQ(game::LevelSystemManager::inst->CurrentLevel, 1);
    EXPECT_EQ(Levels(), (std::vector<std::string>{"SquadTest"}));
    world.reset();
    std::filesystem::remove(file);
}

}  // namespace

namespace {

// The same taps on the same scene give the same game, frame for frame.
std::vector<uint64_t> PlayedHashes(forge::Content& content, const std::string& scene) {
    forge::World world(forge::WorldSettings{.seed = 3});
    auto script = std::make_unique<forge::ScriptedInput>();
    script->Tap(5, kTapToPlay).Drag(10, 40, {200, 200}, {300, 150}).Tap(60, kLevelWin).Tap(80, kCollect);
    world.SetInputSource(std::move(script));
    auto loaded = forge::LoadScene(world, content, "scenes/" + scene);
    EXPECT_TRUE(loaded) << loaded.error;
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 120; ++i) {
        world.Step();
        hashes.push_back(world.StateHash());
    }
    return hashes;
}

TEST(Replays, TheSameInputGivesTheSameStateEveryFrame) {
    forge::Content content{FORGE_CONTENT_DIR};
    for (const char* scene : {"squad", "stack", "runner"}) {
        auto a = PlayedHashes(content, scene);
        auto b = PlayedHashes(content, scene);
        EXPECT_EQ(a, b) << scene;
        EXPECT_NE(a.front(), a.back()) << scene << ": the game moved on";
    }
}

}  // namespace
