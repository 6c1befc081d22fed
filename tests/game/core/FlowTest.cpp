/*
 * Checks the flow core from the outside: the order of its events, the saved values, the choice of
 * level and the timing of the result screens. Most tests call Build, drive the GameManager through
 * a menu, a start and a win or loss, then read the log, Progress and Prefs. Queued destructions
 * and delayed events need frames, so tests step the World before checking them. Two tests build a
 * bare World instead, to exercise the level loader and DataSystem alone.
 */
#include "FlowFixture.h"

#include "game/core/DataSystem.h"

using flowtest::Flow;
using game::GameManager;
using game::Progress;

namespace {

// Works on its own copy, so the log passed in keeps its entries.
std::vector<std::string> Without(std::vector<std::string> v, const std::string& drop) {
    std::erase(v, drop);
    return v;
}

TEST_F(Flow, FirstLaunchLoadsZeroesAndMakesTheFirstTemplateAtTheFirstMainMenu) {
    Build();
    EXPECT_EQ(Progress::Money, 0);
    EXPECT_EQ(Progress::BestScore, 0);
    EXPECT_EQ(levels->CurrentLevel, 0);
    // Waking the managers only loads the values; the level object is made by the main menu event.
    gm->MainMenu();
    EXPECT_EQ(LiveLevels(), (std::vector<std::string>{"Level0"}));
}

class FlowWithSave : public Flow {
protected:
    // Keys must match the ones the managers read, the spelling of "BesctScore" included. Level 7
    // is beyond the template counts used here, so the index has to wrap.
    void Seed(forge::KeyValueStore& s) override {
        s.SetInt("Money", 30);
        s.SetInt("BesctScore", 5);
        s.SetInt("Level", 7);
    }
};

TEST_F(FlowWithSave, LoadEventComesBeforeTheValuesAreRead) {
    // Starts at -1 so that an event that never came cannot pass for one that came while Money was
    // 0.
    int moneySeenAtLoad = -1;
    struct Reader : forge::Component {
        int* seen = nullptr;
        static void Listen(forge::Listeners<Reader>& on) { on(Progress::onLoadData, &Reader::Load); }
        void Load() { *seen = Progress::Money; }
    };
    // Made before Build, and given its pointer first, because the load event is raised while Build
    // wakes the managers and Load writes through seen.
    auto& reader = world.CreateGameObject("reader").AddComponent<Reader>();
    reader.seen = &moneySeenAtLoad;
    Build(5);
    EXPECT_EQ(moneySeenAtLoad, 0);
    EXPECT_EQ(Progress::Money, 30);
    EXPECT_EQ(Progress::BestScore, 5);
    EXPECT_TRUE(std::find(log->seen.begin(), log->seen.end(), "onMoney") == log->seen.end())
        << "loading raises no money event";
    // The loader read its own key on the load event: 7 wraps to the third of five templates,
    // and the stored value stays unwrapped.
    EXPECT_EQ(levels->CurrentLevel, 7);
    gm->MainMenu();
    EXPECT_EQ(LiveLevels(), (std::vector<std::string>{"Level2"}));
    // A win counts even without StartGame before it. The stored index goes from 7 to 8, not from
    // the wrapped 2 to 3.
    gm->Win();
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 8);
}

TEST_F(FlowWithSave, ScoreMoneyAndLevelMoney) {
    Build();
    Progress::AddScore(5);  // Score 5 is not greater than the best 5: nothing stored
    EXPECT_EQ(Progress::Score, 5);
    EXPECT_EQ(forge::Prefs::GetInt("BesctScore"), 5);
    Progress::AddScore(1);
    EXPECT_EQ(Progress::BestScore, 6);
    EXPECT_EQ(forge::Prefs::GetInt("BesctScore"), 6);

    Progress::SetLevelMoney(40);
    Progress::SetLevelMoney(120);  // the last zone wins
    EXPECT_TRUE(world.Logs().Contains("Level Money 120"));
    log->seen.clear();
    // Banks 30 + 120 = 150. The 40 was replaced rather than added, and AddedMoney keeps the banked
    // amount after LevelMoney returns to 0.
    Progress::Collect();
    EXPECT_EQ(Progress::Money, 150);
    EXPECT_EQ(forge::Prefs::GetInt("Money"), 150);
    EXPECT_EQ(Progress::AddedMoney, 120);
    EXPECT_EQ(Progress::LevelMoney, 0);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"onMoney"})) << "banking raises no level-money event";

    Progress::AddMoney(-200);  // callers check the balance; the keeper does not refuse
    EXPECT_EQ(forge::Prefs::GetInt("Money"), -50);
}

TEST_F(Flow, LoadingOnTheFirstFrameWaitsForIt) {
    Build(3, game::LoadAt::Start);
    // Written after the managers woke, so only a load that waits for the first frame can pick it
    // up.
    forge::Prefs::SetInt("Money", 12);
    EXPECT_EQ(Progress::Money, 0);
    world.Step();
    EXPECT_EQ(Progress::Money, 12);
}

TEST_F(Flow, WinAnnouncesTheWinScreenBeforeTheWinAndBeforeTheFlagIsSet) {
    Build();
    // Starts true, so the check below passes only if the callback ran and read false.
    bool winFlagAtShowWin = true;
    log->onSeen = [&](const std::string& e) {
        if (e == "onshowWin") winFlagAtShowWin = gm->isWin;
    };
    gm->MainMenu();
    gm->StartGame();
    // A slowed clock, to show that winning puts the scale back to 1.
    forge::Time::SetTimeScale(0.3f);
    log->seen.clear();
    gm->Win();
    EXPECT_EQ(log->seen, (std::vector<std::string>{"onshowWin", "onWin"}));
    EXPECT_FALSE(winFlagAtShowWin);
    EXPECT_TRUE(gm->isWin);
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_FLOAT_EQ(forge::Time::TimeScale(), 1.0f);
    EXPECT_EQ(levels->CurrentLevel, 1);
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 1);

    // A second result is ignored until the next main menu.
    gm->Lose();
    gm->Win();
    // Longer than the 1.5 s delay of a lose screen, so one started by the ignored Lose would have
    // shown up in the log.
    world.StepSeconds(2);
    EXPECT_EQ(Without(log->seen, "onMoney"), (std::vector<std::string>{"onshowWin", "onWin"}));
    EXPECT_EQ(levels->CurrentLevel, 1);
}

TEST_F(Flow, TheLoseScreenComesOneAndAHalfSecondsLaterEvenThroughAMainMenu) {
    Build();
    gm->MainMenu();
    gm->StartGame();
    world.Step();
    log->seen.clear();
    uint64_t lostAt = world.time().frameCount;
    gm->Lose();
    EXPECT_EQ(log->seen, (std::vector<std::string>{"onLose"}));
    world.StepSeconds(0.5f);
    gm->MainMenu();  // does not cancel the pending lose screen
    uint64_t shownAt = 0;
    log->onSeen = [&](const std::string& e) {
        if (e == "onshowLose") shownAt = world.time().frameCount;
    };
    // Covers frames 31 to 120 after the loss. A delay restarted by the menu would end near frame
    // 120, so the frame check tells it from the expected 90.
    world.StepSeconds(1.5f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"onLose", "onMainMenu", "onshowLose"}));
    // 1.5 s at 60 frames a second: the 90th frame after the loss.
    EXPECT_EQ(shownAt, lostAt + 90);
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 0) << "a loss leaves the level index";
}

TEST_F(Flow, ResumeKeepsTheLossAndBackDuringPlayKeepsTheTimerRunning) {
    Build();
    gm->MainMenu();
    gm->StartGame();
    gm->Lose();
    gm->Resume();
    EXPECT_TRUE(gm->isLost);
    gm->Win();
    EXPECT_FALSE(gm->isWin) << "still lost: the win is ignored";

    gm->MainMenu();
    gm->StartGame();
    world.StepSeconds(1);
    gm->Back();
    EXPECT_TRUE(gm->isPlaying);
    float before = gm->GameTimer;
    world.StepSeconds(1);
    // The tolerance of 0.05 s is about three frames at 60 a second.
    EXPECT_NEAR(gm->GameTimer, before + 1.0f, 0.05f);
    gm->StartGame();
    EXPECT_FLOAT_EQ(gm->GameTimer, 0.0f);
}

TEST_F(Flow, NextLevelReachesTheLoaderTwiceAndLeavesOneLevelObject) {
    Build();
    gm->MainMenu();
    world.Step();
    gm->StartGame();
    gm->Win();
    log->seen.clear();
    gm->NextLevel();
    EXPECT_EQ(log->seen, (std::vector<std::string>{"onNextLevel", "onMainMenu"}));
    EXPECT_TRUE(world.Logs().Contains("NextLevel"));
    // Lets queued destructions finish: the size check below counts every tagged object, while
    // LiveLevels skips queued ones.
    world.Step();
    EXPECT_EQ(LiveLevels(), (std::vector<std::string>{"Level1"}));
    EXPECT_EQ(world.FindGameObjectsWithTag("Level").size(), 1u);
}

TEST(LevelLoading, PickingRules) {
    // When playThis is set, playThisLevel is used in place of current. The names in expected are
    // the tagged objects left after one load and one frame.
    struct Case {
        int templates;
        int current;
        bool playThis;
        int playThisLevel;
        bool active;
        std::vector<std::string> expected;
    };
    // In order: 5 of 5 wraps to 0; 7 of 5 wraps to 2; the forced level 2 beats 4, which would wrap
    // to 1; the forced level 3 is past the last index 2, so nothing is made, yet the hand-placed
    // level still goes; the last row has loading switched off.
    for (const Case& c : {Case{5, 5, false, 0, true, {"Level0"}}, Case{5, 7, false, 0, true, {"Level2"}},
                          Case{3, 4, true, 2, true, {"Level2"}}, Case{3, 0, true, 3, true, {}},
                          Case{3, 1, false, 0, false, {}}}) {
        forge::World w;
        flowtest::TempContent t(c.templates);
        forge::GameObject& m = w.CreateGameObject("m");
        auto& l = m.AddComponent<game::LevelSystemManager>();
        for (int i = 0; i < c.templates; ++i) l.levelsSystem.Levels.push_back(t.Level(i));
        l.levelsSystem.ActiveLevels = c.active;
        l.levelsSystem.DoPlayThisLevel = c.playThis;
        l.levelsSystem.PlayThisLevel = c.playThisLevel;
        // A level placed in the scene by hand goes at the first load.
        forge::GameObject& handPlaced = w.CreateGameObject("Hand");
        handPlaced.tag = "Level";
        l.levelsSystem.CurrentLevelGo = &handPlaced;
        l.CurrentLevel = c.current;
        // Called directly, since this World has no GameManager to raise the event.
        l.MainMenu();
        w.Step();
        std::vector<std::string> names;
        for (auto* g : w.FindGameObjectsWithTag("Level")) names.push_back(g->name);
        // The expected list is not read for this row; the hand-placed level must simply survive.
        if (!c.active) {
            EXPECT_EQ(names, (std::vector<std::string>{"Hand"})) << "inactive loading touches nothing";
            l.Win();
            EXPECT_EQ(l.CurrentLevel, c.current + 1) << "wins still advance";
        } else {
            EXPECT_EQ(names, c.expected) << c.templates << " templates, level " << c.current;
        }
    }
}

TEST_F(Flow, DevelopmentKeys) {
    Build();
    auto input = std::make_unique<forge::ScriptedInput>();
    input->KeyPress(2, forge::Key::S).KeyPress(4, forge::Key::A);
    world.SetInputSource(std::move(input));
    auto& data = world.CreateGameObject("data").AddComponent<game::DataSystem>();
    (void)data;
    // Six frames run past both key presses. Money starts at 0, so 15 is what the two leave
    // together.
    world.StepFrames(6);
    EXPECT_EQ(Progress::Money, 15);
}

TEST(DataSystem, ShowsNullForMissingKeysAndClears) {
    forge::World w;
    auto& store = w.GetSystem<forge::SavedValues>().Store();
    store.SetInt("Level", 3);
    store.SetString("Name", "ann");
    store.SetFloat("Speed", 1.5f);
    auto& d = w.CreateGameObject("d").AddComponent<game::DataSystem>();
    using game::DataType;
    // Besides one entry for each stored type, "Missing" has no key, so its old text must turn into
    // "Null". The Booloean entry keeps "yes" even though its key exists.
    d.SavedData = {{DataType::Intiger, "Level", ""},   {DataType::String, "Name", ""},
                   {DataType::Float, "Speed", ""},     {DataType::Intiger, "Missing", "old"},
                   {DataType::Booloean, "Level", "yes"}};
    w.Step();  // LoadAll on the first frame
    std::vector<std::string> values;
    for (auto& e : d.SavedData) values.push_back(e.Value);
    EXPECT_EQ(values, (std::vector<std::string>{"3", "ann", "1.5", "Null", "yes"}));
    // Takes an index into SavedData, not a key: entry 0 is "Level", so that key goes and "Name"
    // stays.
    d.ClearData(0);
    EXPECT_EQ(d.SavedData[0].Value, "Null");
    EXPECT_TRUE(store.HasKey("Name"));
    d.ClearData(9);  // no such entry: nothing happens
    // Empties the whole store and also refreshes the shown values, so "ann" becomes "Null".
    d.DeletEverything();
    EXPECT_EQ(d.SavedData[1].Value, "Null");
    EXPECT_EQ(store.Size(), 0u);
}

}  // namespace
