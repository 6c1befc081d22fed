// The replay gate passes a game that plays as recorded and stops a changed one at the first
// frame that differs, naming the objects that differ there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/ReplayGate.h"

namespace {

// Plays short squad recordings through the gate's two steps: Record plays a recording and keeps
// what each frame led to, Check plays it again and compares. The tests write a recording into a
// temporary folder, record it, then mostly rewrite the text at the same path, so Check meets
// changed input against the old result. That works because the recorded result is kept apart from
// the .rec text.
class GateFolder {
public:
    GateFolder() {
        char pattern[] = "/tmp/forge_gate_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root / "squad");
    }
    ~GateFolder() {
        // With an error code remove_all reports a failure instead of throwing, and a throw out of
        // a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = root / "squad" / name;
        // Opening truncates, so writing the same name again replaces the recording. The temporary
        // stream closes at the end of the statement, so the text is on disk before a gate reads
        // it.
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path root;
};

// Play at frame 5, a tap at frame 40, on the squad scene.
const char* kWin =
    "tapforge-input 1\n"
    "5 0.0166666675 d 225 400 u 225 400\n"
    "40 0.0166666675 d 328 576 u 328 576\n"
    "60 0.0166666675\n";

TEST(ReplayGate, PassesTheRecordedGameAndStopsAChangedOneAtItsFirstFrame) {
    GateFolder folder;
    std::string rec = folder.Write("win.rec", kWin);
    harness::ReplayGate gate(FORGE_CONTENT_DIR);
    auto recorded = gate.Record(rec);
    ASSERT_TRUE(recorded.ok) << recorded.message;
    // The last line of the recording has no touch and only sets the length: 60 frames, though the
    // last tap is at frame 40.
    EXPECT_EQ(recorded.frames, 60u);
    auto same = gate.Check(rec);
    EXPECT_TRUE(same.ok) << same.message;

    // The same game started later: everything matches up to frame 5.
    folder.Write("win.rec",
                 "tapforge-input 1\n"
                 "8 0.0166666675 d 225 400 u 225 400\n"
                 "40 0.0166666675 d 328 576 u 328 576\n"
                 "60 0.0166666675\n");
    auto changed = gate.Check(rec);
    EXPECT_FALSE(changed.ok);
    // On a difference, frames holds the first frame that differs, counted from 1, and not the
    // length of the recording.
    EXPECT_EQ(changed.frames, 5u);
    EXPECT_NE(changed.message.find("frame 5 differs"), std::string::npos) << changed.message;
    // The game manager did not start the game in that frame.
    EXPECT_NE(changed.message.find("Managers/GameManager: stayed as it was (in the recording it changed)"),
              std::string::npos)
        << changed.message;
    EXPECT_NE(changed.message.find("scripts/rerecord " + rec), std::string::npos) << changed.message;
}

TEST(ReplayGate, ARecordingWithoutHashesOrOfAnotherLengthAsksForARerecord) {
    GateFolder folder;
    std::string rec = folder.Write("new.rec", kWin);
    harness::ReplayGate gate(FORGE_CONTENT_DIR);
    // Checked before it was ever recorded, there is nothing to compare with, and that has to fail
    // instead of passing quietly.
    auto missing = gate.Check(rec);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("scripts/rerecord"), std::string::npos) << missing.message;

    ASSERT_TRUE(gate.Record(rec).ok);
    // The extra line moves the last frame from 60 to 90 while the recorded result still covers 60.
    folder.Write("new.rec", std::string(kWin) + "90 0.0166666675\n");
    auto longer = gate.Check(rec);
    EXPECT_FALSE(longer.ok);
    EXPECT_NE(longer.message.find("holds 60 frames, the recording has 90"), std::string::npos) << longer.message;
}

TEST(ReplayGate, TheSeedIsKeptAcrossRerecordings) {
    GateFolder folder;
    std::string rec = folder.Write("seeded.rec", kWin);
    harness::ReplayGate gate(FORGE_CONTENT_DIR);
    ASSERT_TRUE(gate.Record(rec, 42).ok);
    // No seed is given this time, so the 42 in the message can only come from the first recording.
    auto again = gate.Record(rec);
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.message.find("(seed 42)"), std::string::npos) << again.message;
}

TEST(ReplayGate, ARecordingPlaysFromItsOwnLevel) {
    GateFolder folder;
    // The header line is cut off so that a level line can be put between it and the first input.
    const std::string body = std::string(kWin).substr(std::string("tapforge-input 1\n").size());
    std::string rec = folder.Write("level2.rec", "tapforge-input 1\nlevel 2\n" + body);
    harness::ReplayGate gate(FORGE_CONTENT_DIR);
    auto recorded = gate.Record(rec);
    ASSERT_TRUE(recorded.ok) << recorded.message;
    EXPECT_NE(recorded.message.find("squad level 2"), std::string::npos) << recorded.message;
    EXPECT_TRUE(gate.Check(rec).ok);
    // Started at another level, the very first frame differs where the level is.
    for (const char* start : {"", "level 3\n"}) {
        folder.Write("level2.rec", "tapforge-input 1\n" + std::string(start) + body);
        auto other = gate.Check(rec);
        EXPECT_FALSE(other.ok) << start;
        // The first touch comes at frame 5, so a difference at frame 1 is due to the starting
        // level alone.
        EXPECT_EQ(other.frames, 1u) << other.message;
        EXPECT_NE(other.message.find("Level"), std::string::npos) << other.message;
    }
    folder.Write("level2.rec", "tapforge-input 1\nlevel 4\n" + body);
    auto missing = gate.Check(rec);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("the scene 'squad' has levels 1 to 3, not level 4"), std::string::npos)
        << missing.message;
}

}  // namespace
