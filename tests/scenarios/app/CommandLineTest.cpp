// What the command line takes and what it refuses, before anything runs.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/CommandLine.h"
#include "apps/RunLength.h"
#include "engine/core/World.h"

namespace {

// Checks what ParseCommandLine and RunLength decide, without playing a game scene. Parse gives a
// list of arguments to the parser and returns its result with the text it wrote. An empty exitCode
// means the command is to run, 2 is a refusal and 0 is a help text, so the tests look at exitCode
// before they read the options. The RunLength test steps bare Worlds and asks before each step
// whether the end is reached.
struct Parsed {
    tapforge::ParsedCommand parsed;
    std::string out, err;
};

// Takes the arguments without a program name in front. The two streams are kept apart because help
// is expected in out and refusals in err.
Parsed Parse(std::vector<std::string> args) {
    std::ostringstream out, err;
    Parsed p{tapforge::ParseCommandLine(args, out, err), "", ""};
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, ValuesOutOfRangeAreRefusedWithTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is looked for as a part of the error text, so an entry may give just its start.
    // Limits are tried one step outside: 18446744073709551616 is one more than a uint64_t holds,
    // 2147483648 one more than a 32-bit int holds.
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds: expected a number of seconds, got 'nan'"},
        {{"--seconds", "inf"}, "--seconds: expected a number of seconds, got 'inf'"},
        {{"--seconds", "0"}, "--seconds: expected more than 0"},
        {{"--seconds", "-3"}, "--seconds: expected more than 0"},
        {{"--seconds", "2x"}, "--seconds: expected a number of seconds"},
        {{"--seed", "18446744073709551616"}, "--seed: expected a number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed: expected a whole number, got '-1'"},
        {{"--seed", "1e3"}, "--seed: expected a whole number"},
        {{"--frames", "0"}, "--frames: expected a number from 1 to 1099511627776"},
        {{"--frames", "1099511627777"}, "--frames: expected a number from 1 to 1099511627776"},
        {{"--frames", "10", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--at-frame", "0"}, "--at-frame: expected a number from 1"},
        {{"--level", "0"}, "--level: expected a number from 1 to 2147483647"},
        {{"--level", "2147483648"}, "--level: expected a number from 1 to 2147483647"},
        {{"play", "runner", "--level", "two"}, "--level: expected a whole number, got 'two'"},
        {{"--save", ""}, "--save: expected a file name, got an empty one"},
        {{"prefs", "--save", ""}, "--save: expected a file name"},
        {{"--frames"}, "--frames: expected N after it, got nothing"},
        {{"play", "squad", "--level"}, "--level: expected N after it, got nothing"},
        {{"--save"}, "--save: expected FILE after it, got nothing"},
        {{"--frames", "5", "--frames", "6"}, "--frames: given 2 times; give it once"},
        {{"--at-frame", "5", "--headless"}, "--at-frame: picks the frame --screenshot captures"},
        {{"--no-such-option"}, "no-such-option"},
        {{"play", "squad", "runner"}, "The following argument was not expected: runner"},
        {{"check"}, "check: name the level, prefab or scene files (or folders) to check"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the first argument of the case, so a case needs at least one
        // argument.
        SCOPED_TRACE(c.args.front());
        Parsed p = Parse(c.args);
        // Must come before the dereference below, which is undefined on an empty optional. A
        // failure here leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(p.parsed.exitCode);
        EXPECT_EQ(*p.parsed.exitCode, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        // The parser's own refusals are worded like the program's, with its name first.
        EXPECT_EQ(p.err.rfind("tapforge: ", 0), 0u) << p.err;
    }
}

TEST(CommandLine, GoodValuesReachTheRun) {
    Parsed p = Parse({"play", "runner", "--seed", "18446744073709551615", "--seconds", "2.5", "--level", "3",
                      "--save", "x.db", "--headless"});
    ASSERT_FALSE(p.parsed.exitCode) << p.err;
    const tapforge::RunOptions& run = p.parsed.command.run;
    EXPECT_EQ(run.scene, "runner");
    EXPECT_TRUE(run.sceneNamed);
    // Without a scene named, a replay may play the one its recording names.
    for (std::vector<std::string> args : {std::vector<std::string>{"--replay", "x.rec"},
                                          std::vector<std::string>{"play", "--replay", "x.rec"}}) {
        Parsed unnamed = Parse(args);
        ASSERT_FALSE(unnamed.parsed.exitCode) << unnamed.err;
        // The scene is filled in with the default even when none is named, so sceneNamed is the
        // one way to tell a chosen squad from an assumed one.
        EXPECT_FALSE(unnamed.parsed.command.run.sceneNamed);
        EXPECT_EQ(unnamed.parsed.command.run.scene, "squad");
    }
    // The largest uint64_t. Parsing through a double or a signed 64-bit number would not give it
    // back exactly.
    EXPECT_EQ(run.seed, 18446744073709551615u);
    EXPECT_EQ(run.seconds, 2.5);
    EXPECT_EQ(run.level, 3);
    EXPECT_EQ(run.savePath, std::filesystem::path("x.db"));
    EXPECT_TRUE(run.headless);

    Parsed prefs = Parse({"prefs", "stack"});
    ASSERT_FALSE(prefs.parsed.exitCode) << prefs.err;
    EXPECT_EQ(prefs.parsed.command.kind, tapforge::Command::Kind::Prefs);
    EXPECT_EQ(prefs.parsed.command.prefsScene, "stack");
    // savePath is optional: without --save it stays empty and does not become some default path at
    // this stage.
    EXPECT_FALSE(prefs.parsed.command.run.savePath);

    Parsed help = Parse({"--help"});
    ASSERT_TRUE(help.parsed.exitCode);
    // Asking for help also sets exitCode, so nothing is played, but with 0 because it is not an
    // error.
    EXPECT_EQ(*help.parsed.exitCode, 0);
    EXPECT_NE(help.out.find("--level"), std::string::npos);
    EXPECT_NE(help.out.find("Escape pauses"), std::string::npos) << "the help names the keys: " << help.out;

    Parsed prefsHelp = Parse({"prefs", "--help"});
    ASSERT_TRUE(prefsHelp.parsed.exitCode);
    EXPECT_EQ(*prefsHelp.parsed.exitCode, 0);
    EXPECT_NE(prefsHelp.out.find("--save"), std::string::npos) << prefsHelp.out;
    Parsed prefsSave = Parse({"prefs", "--save", "x.db"});
    ASSERT_FALSE(prefsSave.parsed.exitCode) << prefsSave.err;
    EXPECT_EQ(prefsSave.parsed.command.run.savePath, std::filesystem::path("x.db"));

    // Options of the whole program that a play takes are in its own help too, and work there.
    Parsed playHelp = Parse({"play", "--help"});
    ASSERT_TRUE(playHelp.parsed.exitCode);
    EXPECT_NE(playHelp.out.find("--save FILE"), std::string::npos) << playHelp.out;
    EXPECT_NE(playHelp.out.find("--content DIR "), std::string::npos) << playHelp.out;
    EXPECT_EQ(help.out.find("DIR:DIR"), std::string::npos) << "each option's value is named once: " << help.out;
    Parsed checkContent = Parse({"check", "--content", FORGE_CONTENT_DIR, "levels"});
    ASSERT_FALSE(checkContent.parsed.exitCode) << checkContent.err;
    EXPECT_EQ(checkContent.parsed.command.run.contentDir, std::filesystem::path(FORGE_CONTENT_DIR));
    EXPECT_EQ(checkContent.parsed.command.files, std::vector<std::string>{"levels"});
    Parsed playContent = Parse({"play", "stack", "--content", FORGE_CONTENT_DIR, "--save", "y.db"});
    ASSERT_FALSE(playContent.parsed.exitCode) << playContent.err;
    EXPECT_EQ(playContent.parsed.command.run.contentDir, std::filesystem::path(FORGE_CONTENT_DIR));
    EXPECT_EQ(playContent.parsed.command.run.savePath, std::filesystem::path("y.db"));
}

TEST(RunLength, SecondsCountGameTimeNotFrames) {
    // Frames of a window last what they last: 20 Hz here, so three seconds are 60 frames.
    forge::World world;
    const tapforge::RunLength length = tapforge::RunLength::Seconds(3);
    int frames = 0;
    // The limit of 1000 turns a length that is never reached into a wrong count below, not a test
    // that hangs.
    while (!length.Reached(world.time()) && frames < 1000) {
        world.Step(0.05f);
        ++frames;
    }
    // 3 s divided by 0.05 s a step is 60. A length counted as frames at 60 Hz would have given
    // 180.
    EXPECT_EQ(frames, 60);

    // A paused game still ends: time scale 0 stops game time, not the run.
    forge::World paused;
    int steps = 0;
    while (!tapforge::RunLength::Seconds(1).Reached(paused.time()) && steps < 1000) {
        paused.Step();
        // Set after the step, so the first step still moves game time and the later ones do not.
        // The run must nevertheless end at step 60, one second of steps at the default length.
        forge::Time::SetTimeScale(0);
        ++steps;
    }
    EXPECT_EQ(steps, 60);
    EXPECT_FALSE(tapforge::RunLength::UntilClosed().Reached(paused.time()));
    // After exactly 60 steps a length of 60 frames is already reached; it does not wait for step
    // 61.
    EXPECT_TRUE(tapforge::RunLength::Frames(60).Reached(paused.time()));
}

}  // namespace
