// Screenshots of a windowed run, under a private Xvfb when there is no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "apps/GameRunner.h"
#include "tests/engine/platform/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// Asks for a picture of frame 50 from a run limited to 10 frames, then checks that the run reports
// this through exit code 2 and its error text, and that no image is left behind.
TEST(ScreenshotRun, ARunThatEndsBeforeTheFrameSaysSo) {
    std::string why;
    if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display: " << why;
    const fs::path folder = fs::temp_directory_path() / ("tapforge-shot-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    tapforge::RunOptions o;
    o.contentDir = FORGE_CONTENT_DIR;
    o.scene = "runner";
    o.savePath = folder / "save.db";
    o.screenshotPath = (folder / "late.png").string();
    o.screenshotFrame = 50;
    o.frames = 10;
    std::ostringstream out, err;
    tapforge::RunReport report = tapforge::GameRunner(o).Run(out, err);
    // Exit code 2 is also what the expected failure gives, so the error text has to tell a window
    // that could not open, which skips the test, from a screenshot that came too late.
    if (!report.windowed && report.exitCode == 2 && err.str().find("needs a window") != std::string::npos)
        GTEST_SKIP() << "no window could be opened: " << err.str();
    EXPECT_EQ(report.exitCode, 2);
    EXPECT_NE(err.str().find("was not written: the run ended at frame 10, before frame 50"), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(folder / "late.png"));
    fs::remove_all(folder);
}

}  // namespace
