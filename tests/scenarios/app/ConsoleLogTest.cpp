// The game's log lines on the terminal: a warning is one line, once, with or without --log.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include "apps/ConsoleLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Checks how often a warning and a plain line reach the terminal, with echo off and then on. Each
// pass makes a new World, gives its log and UseConsoleLog the same setting, and captures both
// output streams. Count then searches the two joined together, so a line printed on both streams
// counts as two.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Goes on after the end of each match, so matches do not overlap; what must not be empty, or
    // the search would not move on.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(ConsoleLog, AWarningShowsOnceWithOrWithoutLog) {
    const std::string warning = "audio: no audio output device; sounds are silent";
    for (bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "--log" : "no --log");
        forge::World world;
        world.Logs().echo = echo;
        tapforge::UseConsoleLog(echo);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        forge::LogWarning(warning);
        forge::Log("a plain line");
        // Text still buffered in the logger would be missing from the capture.
        spdlog::default_logger()->flush();
        const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(printed, warning), 1u) << printed;
        EXPECT_EQ(Count(printed, "a plain line"), echo ? 1u : 0u) << printed;
        if (!echo) {
            EXPECT_EQ(printed, "tapforge: " + warning + "\n");
        }
    }
    // The default logger belongs to the whole process, so level and pattern are set again for the
    // tests that run after this one.
    spdlog::set_level(spdlog::level::info);
    spdlog::set_pattern("%+");
}

}  // namespace
