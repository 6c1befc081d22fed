// The tapforge program's runs, recordings and refusals, through the same code main() calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "apps/GameRunner.h"
#include "apps/PrefsCommand.h"

namespace fs = std::filesystem;

namespace {

class Program : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tapforge-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    tapforge::RunOptions Options(const std::string& save) {
        tapforge::RunOptions o;
        o.contentDir = FORGE_CONTENT_DIR;
        o.headless = true;
        o.savePath = dir / save;
        o.seed = 9;
        return o;
    }
    tapforge::RunReport Run(const tapforge::RunOptions& o, std::string* errors = nullptr) {
        std::ostringstream out, err;
        auto report = tapforge::GameRunner(o).Run(out, err);
        if (errors) *errors = err.str();
        return report;
    }
};

TEST_F(Program, ARecordingReplaysToTheSameFinalState) {
    // Start, win, collect: a whole squad level played with the joystick held forward, which
    // runs the commander through the level and over all ten finish plates.
    std::ofstream(dir / "script.rec") << "tapforge-input 1\n"
                                         "5 0.0166666675 d 225 400 u 225 400\n"
                                         "10 0.0166666675 d 225 200\n"
                                         "11 0.0166666675 m 225 300\n"
                                         "1500 0.0166666675 u 225 300\n"
                                         "1520 0.0166666675 d 225 288 u 225 288\n"
                                         "1560 0.0166666675\n";
    auto first = Options("a.db");
    first.replayPath = (dir / "script.rec").string();
    first.recordPath = (dir / "recorded.rec").string();
    auto a = Run(first);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.frames, 1560u);

    auto second = Options("b.db");
    second.replayPath = (dir / "recorded.rec").string();
    auto b = Run(second);
    ASSERT_EQ(b.exitCode, 0);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.stateHash, a.stateHash);

    // The play banked its level money in each run's own save.
    std::ostringstream listing, err;
    EXPECT_EQ(tapforge::ListPrefs(dir / "b.db", listing, err), 0);
    EXPECT_NE(listing.str().find("Money\tint\t100"), std::string::npos) << listing.str();
    EXPECT_NE(listing.str().find("Level\tint\t1"), std::string::npos) << listing.str();

    auto other = Options("c.db");
    other.seed = 10;
    other.frames = 90;
    EXPECT_NE(Run(other).stateHash, a.stateHash) << "a run without the input is another game";
}

TEST_F(Program, BadArgumentsAreRefusedAndNothingIsWritten) {
    struct Case {
        std::function<void(tapforge::RunOptions&)> set;
        const char* message;
    };
    std::ofstream(dir / "broken.rec") << "not a recording\n";
    std::vector<Case> cases = {
        {[](auto& o) { o.scene = "../secret"; }, "is not a scene name"},
        {[](auto& o) { o.scene = "nosuch"; }, "no scene 'nosuch'"},
        {[&](auto& o) { o.replayPath = (dir / "broken.rec").string(); }, "not a tapforge input recording"},
        {[&](auto& o) { o.recordPath = (dir / "missing-folder" / "x.rec").string(); }, "cannot write the recording"},
        {[](auto& o) { o.screenshotPath = "shot.png"; }, "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        auto o = Options("never.db");
        c.set(o);
        std::string errors;
        EXPECT_EQ(Run(o, &errors).exitCode, 2) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(dir / "never.db")) << c.message;
    }
}

TEST_F(Program, PrefsListsNothingWithoutCreatingAStore) {
    std::ostringstream out, err;
    EXPECT_EQ(tapforge::ListPrefs(dir / "none.db", out, err), 0);
    EXPECT_NE(out.str().find("no saved values"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "none.db"));
}

}  // namespace
