// A window that cannot open: the program says why in one line and plays on headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/GameRunner.h"

namespace fs = std::filesystem;

namespace {

// Runs the game with DISPLAY unset or naming a display that cannot be opened, and checks both
// outcomes: a plain run finishes headless with exit code 0, while a run that wants a screenshot
// fails and gives the reason. DISPLAY belongs to the whole process, so the tests keep its old
// value and put it back after their runs. The captured output is split into lines so that their
// number can be checked too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(WindowFallback, AWindowThatCannotOpenIsOneLineAndTheRunGoesOnHeadless) {
    struct Case {
        const char* display;  // null: unset
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "no display"},
        {":4093", "DISPLAY :4093 cannot be opened"},
    };
    fs::path save = fs::temp_directory_path() / ("tapforge-fallback-" + std::to_string(::getpid()) + ".db");
    const char* old = std::getenv("DISPLAY");
    // The text is copied because setenv and unsetenv may invalidate the pointer from getenv;
    // afterwards old only tells whether the variable was set.
    std::string saved = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "(unset)");
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        tapforge::RunOptions o;
        o.contentDir = FORGE_CONTENT_DIR;
        o.savePath = save;
        o.frames = 5;
        std::ostringstream out, err;
        tapforge::RunReport report = tapforge::GameRunner(o).Run(out, err);
        EXPECT_EQ(report.exitCode, 0) << err.str();
        EXPECT_FALSE(report.windowed);
        EXPECT_EQ(report.frames, 5u);
        std::vector<std::string> lines = Lines(out.str());
        // Must stop the test on a mismatch, as lines[0] and lines[1] are indexed below.
        ASSERT_EQ(lines.size(), 2u) << out.str();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(lines[0].rfind("tapforge: no window (", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("running headless"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("ran 5 frames headless"), std::string::npos) << lines[1];
        EXPECT_EQ(err.str(), "");
        fs::remove(save);
    }
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST(WindowFallback, AScreenshotWithoutAWindowIsRefusedWithTheReason) {
    const char* old = std::getenv("DISPLAY");
    std::string saved = old ? old : "";
    unsetenv("DISPLAY");
    fs::path save = fs::temp_directory_path() / ("tapforge-fallback-shot-" + std::to_string(::getpid()) + ".db");
    tapforge::RunOptions o;
    o.contentDir = FORGE_CONTENT_DIR;
    o.savePath = save;
    o.screenshotPath = (fs::temp_directory_path() / "never.png").string();
    o.screenshotFrame = 2;
    std::ostringstream out, err;
    tapforge::RunReport report = tapforge::GameRunner(o).Run(out, err);
    EXPECT_NE(report.exitCode, 0);
    EXPECT_NE(err.str().find("--screenshot needs a window"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
    fs::remove(save);
    // Needs no else branch: DISPLAY is already unset here, which is right when it was unset
    // before.
    if (old) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
