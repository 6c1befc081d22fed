// The chain runner scene as a player meets it, headless: the real scene and levels, driven by
// scripted touches and drags, and by the recordings kept beside the tests.
#include <gtest/gtest.h>

#include "apps/AppIdentity.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/SavedValues.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/RoadTilesSystem.h"
#include "game/services/CameraManager.h"
#include "game/services/Emoji.h"
#include "game/services/ObjectPooler.h"

using game::GameManager;
using game::PlayerScript;
using game::Progress;

namespace {

// Runs the runner scene in a headless world and reads the outcome from the game's singletons, the
// scene's objects, the saved values and the log. The fixture's tests load a fresh world, schedule
// touches for coming frames, step the world and look; some call the runner's own methods to reach
// a state quickly. The recording tests replay kept input from the first frame and compare a state
// hash per frame between two runs. A last test covers the win and loss effects in each mode's
// scene. Singletons such as PlayerScript::init belong to the loaded scene, so a scene must be
// loaded before they are used.
const std::string kReplays = std::string(FORGE_CONTENT_DIR) + "/../tests/replays/runner/";
constexpr float kFrame = 1.0f / 60.0f;

class RunnerScene : public ::testing::Test {
protected:
    forge::Content content{FORGE_CONTENT_DIR};
    std::unique_ptr<forge::World> world;
    // Not owned: the world owns the source, and Load sets this pointer only when it makes the
    // scripted input itself. It is good for as long as the world keeps that source.
    forge::ScriptedInput* input = nullptr;

    // Makes a new world on every call and steps it once, so a test begins after the first frame
    // and its first touch can come in the second. The input source goes in before the scene is
    // loaded, so that first frame already has it.
    void Load(std::unique_ptr<forge::InputSource> source = nullptr) {
        world = std::make_unique<forge::World>();
        if (!source) {
            auto script = std::make_unique<forge::ScriptedInput>();
            input = script.get();
            source = std::move(script);
        }
        world->SetInputSource(std::move(source));
        auto loaded = forge::LoadScene(*world, content, "scenes/runner");
        ASSERT_TRUE(loaded) << loaded.error;
        world->Step();
    }
    // The frame that the coming Step will play. A touch scheduled here is seen by that Step, and
    // Next() + n lies n frames later.
    uint64_t Next() const { return world->time().frameCount + 1; }
    PlayerScript& Runner() { return *PlayerScript::init; }
    bool Shown(const std::string& screen) {
        forge::Transform* t = world->Find("UI")->transform().Find(screen + "/Panel");
        // Asks for the whole chain of parents, so a panel that is switched on under a hidden
        // screen counts as hidden. A missing panel counts as hidden too.
        return t && t->gameObject().ActiveInHierarchy();
    }
    forge::GameObject* Comment(int slot) {
        return &world->Find("Comments")->transform().GetChild(static_cast<size_t>(slot)).gameObject();
    }
    // Counts the pooled copies switched on at this moment, adding each activeSelf as 0 or 1.
    // Copies that went back to the pool are not counted, so this is not a total over time.
    int ActiveGoodEmoji() {
        int n = 0;
        for (const char* name : {"smile", "heart", "star"})
            for (auto& g : game::ObjectPooler::Instance->CopiesOf(std::string(name) + "_Emo")) n += g->activeSelf();
        return n;
    }
    forge::ParticleSystem& SpeedLines() {
        return *world->Find("CameraRig")->transform().Find("MainCameraHolder/CameraDistanceHolder/CameraShake/MainCamera/SpeedLines")
                    ->gameObject().GetComponent<forge::ParticleSystem>();
    }
    forge::GameObject& CameraConfetti() {
        return world->Find("CameraRig")->transform().Find("MainCameraHolder/CameraDistanceHolder/CameraShake/MainCamera/WinEffects/Confetti")
            ->gameObject();
    }
};

TEST_F(RunnerScene, TheFirstTouchStartsTheRunAndTheRoadIsLaidAheadATileAFrame) {
    Load();
    EXPECT_TRUE(Shown("MainMenuScreen"));
    auto* road = world->FindObjectOfType<game::RoadTilesSystem>();
    ASSERT_NE(road, nullptr);
    // Laid from z -14 in steps of 10, one a frame, while the next tile would start less than
    // 8 - 1 lengths beyond the runner.
    std::vector<size_t> counts;
    for (int i = 0; i < 10; ++i) {
        // Counted before the step: Load has already played one frame, so the first entry is 1 and
        // not 0.
        counts.push_back(road->Road.ActiveRoads.size());
        world->Step();
    }
    // With the runner at z 0 the limit is 70. The ninth tile starts at 66 and is laid, a tenth
    // would start at 76 and is not, so the count stays at 9.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
    std::vector<float> z;
    for (auto& tile : road->Road.ActiveRoads) z.push_back(tile->transform().position().z);
    EXPECT_EQ(z, (std::vector<float>{-14, -4, 6, 16, 26, 36, 46, 56, 66}));
    EXPECT_EQ(Runner().Raw.size(), 4u);
    // The runner must stand still in the main menu, or the limit for laying tiles would move along
    // and the counts above would not hold.
    EXPECT_EQ(Runner().transform().position().z, 0);

    input->Press(Next(), {225, 300});
    world->Step();
    EXPECT_TRUE(GameManager::inst->isPlaying);
    EXPECT_TRUE(Shown("HudScreen"));
    EXPECT_FALSE(Shown("MainMenuScreen"));
    world->StepSeconds(2);
    EXPECT_GT(Runner().transform().position().z, 13);
    EXPECT_GT(road->Road.ActiveRoads.size(), 8u) << "the road grows as the runner goes";
    EXPECT_EQ(world->Logs().LinesAtLeast(forge::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(RunnerScene, DragSteeringMovesTheWantedPlaceBySensitivityPerScreenWidth) {
    Load();
    PlayerScript& runner = Runner();
    // A tenth of the screen to the left, in three moves: 0.1 x the level's sensitivity.
    input->Press(Next(), {225, 300}).Move(Next() + 1, {210, 300}).Move(Next() + 2, {200, 300}).Move(Next() + 3, {180, 300});
    world->StepFrames(6);
    // From x 225 to 180 is 45 of 450 pixels, a tenth of the width. The moves of 15, 10 and 20
    // pixels must add up, with none lost between frames.
    EXPECT_NEAR(runner.xPos(), -0.1f * runner.XmovementSensitivity, 1e-4f);
    // The finger is still down and not moving, so the wanted place stays put while the runner's
    // real position closes in on it.
    world->StepSeconds(0.5f);
    EXPECT_NEAR(runner.transform().position().x, runner.xPos(), 1e-4f) << "held still: the runner catches up";
    // A full width to the right is held at the road's edge.
    input->Drag(Next(), Next() + 20, {0, 300}, {450, 300});
    // The drag covers 21 frames, from Next() to Next() + 20, so 22 steps play it to its end.
    world->StepFrames(22);
    EXPECT_FLOAT_EQ(runner.xPos(), runner.MaxXPos);
}

TEST_F(RunnerScene, MultiplyingAChainOfFourByThree) {
    Load();
    input->Press(Next(), {225, 300});
    world->Step();
    PlayerScript& runner = Runner();
    ASSERT_EQ(runner.Raw.size(), 4u);
    // Four parts times three makes twelve, so eight are added. The first comes within this call
    // and the other seven follow one at a time, which is why the sizes below begin at 5.
    runner.MultipleBy(3);
    EXPECT_TRUE(Comment(2)->activeSelf());
    EXPECT_EQ(Comment(2)->GetComponent<forge::Text>()->text, "X3");
    EXPECT_EQ(SpeedLines().emissionRate, 150);
    // Every tenth of a second (six frames): the chain's length and the good emoji on show.
    std::vector<size_t> sizes{runner.Raw.size()};
    std::vector<int> cheers{ActiveGoodEmoji()};
    for (int i = 0; i < 8; ++i) {
        world->StepFrames(6);
        sizes.push_back(runner.Raw.size());
        cheers.push_back(ActiveGoodEmoji());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 6, 7, 8, 9, 10, 11, 12, 12}));
    // The twelfth part is there at the eighth sample, still without a cheer. The emoji shows only
    // at the ninth, when the length has stopped changing.
    EXPECT_EQ(cheers, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1})) << "the cheer comes after the last part";
    // The distance follows the full length of twelve: 1 - 3.6 = -2.6, where a lower number is
    // further back.
    EXPECT_FLOAT_EQ(game::CameraManager::cm->camControl.CameraDistance, 1 - 0.3f * 12) << "pulled back";
    world->StepSeconds(2);
    EXPECT_FALSE(Comment(2)->activeSelf()) << "the comment goes after a moment";
}

// A long chain pulls the camera back along its line of sight: everything shrinks, and the runner
// keeps its place low on the screen instead of climbing towards the horizon as the camera backs
// away level with the road.
TEST_F(RunnerScene, ALongChainPullsTheCameraBackWhileTheRunnerKeepsItsPlaceOnTheScreen) {
    Load();
    input->Press(Next(), {225, 300});
    world->Step();
    PlayerScript& runner = Runner();
    // Reads the camera and the runner afresh on each call. Without a main camera it gives zero, so
    // the check that z is above 0 fails cleanly instead of following a null pointer.
    auto seen = [&] {
        forge::Camera* camera = forge::Camera::main();
        return camera ? camera->WorldToScreenPoint(runner.transform().position()) : forge::Vector3(0);
    };
    world->StepSeconds(1);
    const forge::Vector3 shortChain = seen();
    ASSERT_GT(shortChain.z, 0) << "the runner is in front of the camera";
    EXPECT_LT(shortChain.y, 0.5f * static_cast<float>(world->screen().height)) << "low on the screen";
    while (runner.Raw.size() < 40) runner.Grow(false);
    // Gives the camera time to reach its new distance; measured right after growing, it could
    // still be on its way.
    world->StepSeconds(1.5f);
    const forge::Vector3 longChain = seen();
    // The z of a screen point is its depth in front of the camera. Without this check the two
    // below would also pass if the camera had not moved at all.
    EXPECT_GT(longChain.z, shortChain.z + 8) << "the camera backed away";
    // Three hundredths of the screen's height, 24 pixels on a screen 800 high, leaves room for
    // small sway but not for a climb towards the horizon.
    EXPECT_NEAR(longChain.y, shortChain.y, 0.03f * static_cast<float>(world->screen().height));
    EXPECT_NEAR(longChain.x, shortChain.x, 0.03f * static_cast<float>(world->screen().width));
}

TEST_F(RunnerScene, FinishingWithSevenPartsBanksSeventyAndWinsWithConfetti) {
    Load();
    input->Press(Next(), {225, 300});
    world->Step();
    PlayerScript& runner = Runner();
    // The chain starts with four parts, so three more make seven, and at ten each they bank 70.
    for (int i = 0; i < 3; ++i) runner.Grow(false);
    EXPECT_FALSE(CameraConfetti().activeSelf());
    runner.FinishScenario();
    EXPECT_EQ(Progress::LevelMoney, 70);
    const double at = world->time().time;
    while (!GameManager::inst->isWin && world->time().time < at + 2) world->Step();
    // The money is banked at once but the win comes 0.8 s later. It can only fall on a whole
    // frame, hence the tolerance of one and a half frames, 0.025 s.
    EXPECT_NEAR(world->time().time - at, 0.8, 1.5 * kFrame);
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_TRUE(CameraConfetti().activeSelf()) << "every win throws confetti";
    world->StepFrames(2);
    EXPECT_GT(CameraConfetti().transform().GetChild(0).gameObject().GetComponent<forge::ParticleSystem>()->particleCount(), 0);
    // The stored level goes up with the win itself, before NextLevel is called. It counts from 0,
    // so 1 means the second level.
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 1);
}

}  // namespace

namespace {

// What a recording kept in the tests leads to, replayed from a fresh start.
struct Outcome {
    std::vector<uint64_t> hashes;
    // The first two remember whether the state was seen in any frame, the third holds only what is
    // true after the last one.
    bool sawWin = false, sawLoss = false, lostAtEnd = false;
    size_t losses = 0;
    int money = 0, level = 0;
    std::vector<std::string> levelsLive;
    std::vector<std::string> leftovers, errors;
};

Outcome Replay(const std::string& file) {
    Outcome out;
    std::string error;
    auto recording = forge::InputRecording::Load(kReplays + file, tapforge::AppIdentity::kRecordingFormat, error);
    EXPECT_TRUE(recording) << error;
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so failures here are noted with EXPECT and this line leaves by hand.
    if (!recording) return out;
    forge::Content content{FORGE_CONTENT_DIR};
    forge::World world;
    auto replay = std::make_unique<forge::ReplayInput>(*recording);
    // Read before the replay is moved into the world, after which the local pointer is empty.
    const uint64_t last = replay->LastFrame();
    world.SetInputSource(std::move(replay));
    auto loaded = forge::LoadScene(world, content, "scenes/runner");
    EXPECT_TRUE(loaded) << loaded.error;
    for (uint64_t f = 1; f <= last; ++f) {
        world.Step();
        out.hashes.push_back(world.StateHash());
        // Looked at every frame, because the flags are cleared again when the next level starts or
        // a lost one is replayed.
        out.sawWin |= GameManager::inst->isWin;
        out.sawLoss |= GameManager::inst->isLost;
    }
    out.lostAtEnd = GameManager::inst->isLost;
    out.losses = world.Logs().Count("Lose");
    out.money = Progress::Money;
    out.level = forge::Prefs::GetInt("Level");
    // An object queued for destruction can still be found by its tag, so a replaced level is left
    // out and only the one in play is named.
    for (auto* g : world.FindGameObjectsWithTag("Level"))
        if (!g->IsDestroyQueued()) out.levelsLive.push_back(g->name);
    out.leftovers = world.AuditLeftovers();
    out.errors = world.Logs().LinesAtLeast(forge::LogLevel::Error);
    return out;
}

TEST(RunnerRecordings, EachLevelIsWonAndLostFromTheMainMenuTheSameWayEveryTime) {
    struct Case {
        const char* file;
        bool won, lost;
        int money, level;
        const char* next;
    };
    // Level 1 banks 66 parts, steering past its saw; run straight ahead from the tap, it ends
    // in that saw and is played again with nothing banked. Level 2 opens with a gift of 50,
    // keeps 33 of its chain past the bars, or ends in a saw and is played again.
    for (Case c : {Case{"level1_win.rec", true, false, 660, 1, "Level2"},
                   Case{"level1_lose.rec", false, true, 0, 0, "Level1"},
                   Case{"level2_win.rec", true, false, 660 + 50 + 330, 2, "Level1"},
                   Case{"level2_lose.rec", true, true, 660 + 50, 1, "Level2"}}) {
        // Replays begin at level 1, so the level 2 recordings play through it first. That is why
        // level2_lose expects both a win and a loss, with 660 + 50 = 710 kept. After level2_win
        // the stored level is 2 and the scene goes round to Level1.
        Outcome a = Replay(c.file);
        EXPECT_EQ(a.sawWin, c.won) << c.file;
        EXPECT_EQ(a.sawLoss, c.lost) << c.file;
        EXPECT_EQ(a.losses, c.lost ? 1u : 0u) << c.file;
        EXPECT_FALSE(a.lostAtEnd) << c.file << ": the level played again starts afresh";
        EXPECT_EQ(a.money, c.money) << c.file;
        EXPECT_EQ(a.level, c.level) << c.file;
        EXPECT_EQ(a.levelsLive, std::vector<std::string>{c.next}) << c.file;
        EXPECT_EQ(a.leftovers, std::vector<std::string>{}) << c.file;
        EXPECT_EQ(a.errors, std::vector<std::string>{}) << c.file;
        // The second run has its own world but shares the process, so anything the first leaves in
        // static state, such as Progress, would show up as differing hashes.
        Outcome b = Replay(c.file);
        EXPECT_EQ(a.hashes, b.hashes) << c.file << ": the same input gives the same state every frame";
    }
}

}  // namespace

namespace {

TEST(WinEffects, EveryModeSceneThrowsConfettiOnAWinAndLogsALoss) {
    forge::Content content{FORGE_CONTENT_DIR};
    for (const char* scene : {"squad", "stack", "runner"}) {
        for (bool win : {true, false}) {
            // A new world for each of the six combinations, so confetti or log lines from a win
            // cannot be mistaken for those of the loss that follows.
            forge::World world;
            auto loaded = forge::LoadScene(world, content, std::string("scenes/") + scene);
            ASSERT_TRUE(loaded) << loaded.error;
            world.Step();
            forge::Transform* confetti = world.Find("CameraRig")->transform().Find(
                "MainCameraHolder/CameraDistanceHolder/CameraShake/MainCamera/WinEffects/Confetti");
            ASSERT_NE(confetti, nullptr) << scene;
            EXPECT_FALSE(confetti->gameObject().activeSelf()) << scene << ": hidden until a win";
            // The game is started and ended by direct calls, so the result does not depend on
            // touches or on how a level plays.
            GameManager::inst->StartGame();
            if (win) {
                GameManager::inst->Win();
            } else {
                GameManager::inst->Lose();
            }
            // Gives the effect a few frames to send out its first particles, which are counted
            // below.
            world.StepFrames(3);
            // Compared with win itself, so the one line checks that confetti shows on a win and
            // stays hidden on a loss.
            EXPECT_EQ(confetti->gameObject().activeSelf(), win) << scene;
            EXPECT_EQ(world.Logs().Count("Lose"), win ? 0u : 1u) << scene;
            if (win) {
                EXPECT_GT(confetti->GetChild(0).gameObject().GetComponent<forge::ParticleSystem>()->particleCount(), 0)
                    << scene;
            }
        }
    }
}

}  // namespace
