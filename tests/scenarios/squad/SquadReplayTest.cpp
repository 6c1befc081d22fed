// Recorded play of the squad test level, kept beside the tests: each recording wins or loses
// the level the same way, with the same state in every frame, however often it is replayed.
#include <gtest/gtest.h>

#include "apps/AppIdentity.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/squad/MoneyMultiplayerManager.h"
#include "game/squad/PlayerManager.h"

namespace {

// Names passed to Replay are appended to this folder, so "level1_win.rec" is found in squad/
// itself, while "../squad_test/test_win.rec" climbs out to tests/replays/squad_test/.
const std::string kReplays = std::string(FORGE_CONTENT_DIR) + "/../tests/replays/squad/";

struct Played {
    std::vector<uint64_t> hashes;
    bool won = false, lost = false, ended = false;
    // levelMoney is taken on the frame the level ends and money after the last frame, so money
    // also shows what the play after the ending banked. squadAtEnd holds the count from the last
    // frame with neither flag set.
    int levelMoney = 0, money = 0, squadAtEnd = 0;
    int level = 1;  // the level the recording starts at
    int plate = 0;  // the last finish plate touched when the level ended
};

// Replays a recording on a scene, from the level it was recorded at (the first when it does
// not say).
Played Replay(const std::string& name, const std::string& scene = "scenes/squad_test.json") {
    Played out;
    std::string error;
    auto recording = forge::InputRecording::Load(kReplays + name, tapforge::AppIdentity::kRecordingFormat, error);
    EXPECT_TRUE(recording) << error;
    // EXPECT_TRUE records the failure but carries on, so this return keeps an empty recording from
    // being dereferenced.
    if (!recording) return out;
    out.level = recording->startLevel.value_or(1);
    // Each call builds its own world from one fixed seed, with a store in memory, so two replays
    // of a recording can be compared hash by hash.
    forge::World world(forge::WorldSettings{.seed = 7});
    auto store = forge::KeyValueStore::OpenInMemory();
    // The stored level counts from zero: a recording that starts at level 3 stores 2. It is set
    // before the scene loads, so code that runs with the scene already finds it.
    store->SetInt("Level", out.level - 1);
    world.GetSystem<forge::SavedValues>().Use(std::move(store));
    auto replay = std::make_unique<forge::ReplayInput>(*recording);
    // Read before the move below, which leaves this pointer null.
    const uint64_t last = replay->LastFrame();
    world.SetInputSource(std::move(replay));
    forge::Content content{FORGE_CONTENT_DIR};
    auto loaded = forge::LoadScene(world, content, scene);
    EXPECT_TRUE(loaded) << loaded.error;
    // One hash is kept per step, so hashes[0] is the state after the first step; the tests print i
    // + 1 for that reason.
    while (world.time().frameCount < last) {
        world.Step();
        out.hashes.push_back(world.StateHash());
        game::GameManager& gm = *game::GameManager::inst;
        // Or-ed in, so a flag that drops again in a later frame still counts, and a play that set
        // both flags would show both.
        out.won |= gm.isWin;
        out.lost |= gm.isLost;
        // Runs once, on the first frame with either flag set, before later frames can change the
        // level's money or plates.
        if ((gm.isWin || gm.isLost) && !out.ended) {
            out.ended = true;
            out.levelMoney = game::Progress::LevelMoney;
            for (auto* plates : world.FindObjectsOfType<game::MoneyMultiplayerManager>()) out.plate = plates->Max();
        }
        if (!gm.isWin && !gm.isLost && game::PlayerManager::init)
            out.squadAtEnd = game::PlayerManager::init->NumberOfSoldiers;
    }
    out.money = game::Progress::Money;
    return out;
}

TEST(SquadReplays, TheWinRunsTheFinishAndBanksTenTimesTheLastPlate) {
    Played a = Replay("../squad_test/test_win.rec");
    EXPECT_TRUE(a.won);
    EXPECT_FALSE(a.lost);
    EXPECT_EQ(a.levelMoney, 100) << "all ten plates touched";
    EXPECT_EQ(a.money, 100) << "collected on the win screen";
    Played b = Replay("../squad_test/test_win.rec");
    // Sizes are asserted first, as the loop indexes both vectors by the length of one. The loop
    // then stops at the first frame that differs, which is where to start looking.
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i) ASSERT_EQ(a.hashes[i], b.hashes[i]) << "frame " << i + 1;
}

TEST(SquadReplays, TheLossWalksIntoTheWaterBeforeTheFinish) {
    Played a = Replay("../squad_test/test_lose.rec");
    EXPECT_TRUE(a.lost);
    EXPECT_FALSE(a.won);
    EXPECT_EQ(a.money, 0);
    Played b = Replay("../squad_test/test_lose.rec");
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i) ASSERT_EQ(a.hashes[i], b.hashes[i]) << "frame " << i + 1;
}

// Each of the scene's three levels, won and lost by a recording from its main menu (one test
// per recording, so they replay side by side).
struct LevelRecording {
    const char* file;
    int level;
    bool win;
};

class SquadLevelReplays : public ::testing::TestWithParam<LevelRecording> {};

TEST_P(SquadLevelReplays, EndsAsRecordedWithTheSameStateEveryFrame) {
    const LevelRecording& c = GetParam();
    Played a = Replay(c.file, "scenes/squad.json");
    // A recording without a start level replays as level 1, so a level 2 or 3 case fails here
    // instead of quietly testing the wrong level.
    EXPECT_EQ(a.level, c.level) << "the recording says where it starts";
    EXPECT_EQ(a.won, c.win);
    // Checked as well as the win, so a recording that stops before any ending fails: neither flag
    // would be set.
    EXPECT_EQ(a.lost, !c.win);
    if (c.win) {
        // Without this, a win that touched no plate and earned nothing would satisfy the next
        // check as 0 == 10 * 0.
        EXPECT_GE(a.plate, 1);
        EXPECT_EQ(a.levelMoney, 10 * a.plate) << "ten times the last plate touched";
        EXPECT_EQ(a.money, a.levelMoney) << "banked with Collect on the win screen";
    } else {
        EXPECT_EQ(a.money, 0);
    }
    Played b = Replay(c.file, "scenes/squad.json");
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i) ASSERT_EQ(a.hashes[i], b.hashes[i]) << "frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, SquadLevelReplays,
                         ::testing::Values(LevelRecording{"level1_win.rec", 1, true},
                                           LevelRecording{"level1_lose.rec", 1, false},
                                           LevelRecording{"level2_win.rec", 2, true},
                                           LevelRecording{"level2_lose.rec", 2, false},
                                           LevelRecording{"level3_win.rec", 3, true},
                                           LevelRecording{"level3_lose.rec", 3, false}),
                         [](const ::testing::TestParamInfo<LevelRecording>& info) {
                             // Test names may not contain a dot, so "level1_win.rec" becomes
                             // "level1_win".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
