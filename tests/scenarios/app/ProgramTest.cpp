// The tapforge program's runs, recordings, saves and refusals, through the same code main() calls.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "apps/CommandLine.h"
#include "apps/GameRunner.h"
#include "apps/PrefsCommand.h"
#include "apps/SaveFile.h"
#include "tests/support/TempContentDir.h"

namespace fs = std::filesystem;

namespace {

// Plays headless runs through GameRunner and checks exit codes, printed text, state hashes and
// what is left on disk. The Program fixture gives each test a temporary folder and points
// XDG_DATA_HOME into it; Options prepares a run there, Run plays it and Prefs lists a save. Tests
// that expect a file to stay as it was take its bytes with ReadBytes, or the names around it with
// Listing, before the run and compare them after it. An exit code of 2 is a refusal; 0 is a run
// that played, even if it could not save.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name in a folder, so a test can see that nothing appeared, moved or went.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, and the lists are compared as whole vectors.
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name_, const std::string& value) : name(name_) {
        // Copied into a string, because the pointer from getenv may not outlast the setenv below.
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again; setting it to an empty string would
        // not be the same.
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }

private:
    // Kept as a pointer, not copied, so the name must outlive this object, as a string literal
    // does.
    const char* name;
    std::optional<std::string> previous;
};

// Start, win, collect: the squad scene's first level played with the joystick as its kept
// recording does (tests/replays/squad/level1_win.rec): through a gate, two fights, the finish
// run until the lake has taken the squad at the second plate, then the Collect button.
constexpr const char* kWinningTaps =
    "tapforge-input 1\n"
    "5 0.0166666675 d 225 400 u 225 400\n"
    "10 0.0166666675 d 225 120\n"
    "11 0.0166666675 m 180 215\n"
    "71 0.0166666675 m 225 220\n"
    "320 0.0166666675 u 225 220\n"
    "450 0.0166666675 d 225 120\n"
    "451 0.0166666675 m 265 215\n"
    "592 0.0166666675 m 225 220\n"
    "760 0.0166666675 u 225 220\n"
    "1000 0.0166666675 d 225 120\n"
    "1001 0.0166666675 m 225 220\n"
    "1640 0.0166666675 u 225 220\n"
    "1660 0.0166666675 d 225 288 u 225 288\n"
    "1700 0.0166666675\n";
// The number of the script's last line. That line has no events and is there to keep the run going
// until frame 1700; frames between the lines are played without input.
constexpr uint64_t kWinningFrames = 1700;

// Fixture for whole runs. The order of the first two members matters: data is built from a path in
// dir, so dir must be made first, and on the way out the environment is put back before dir is
// destroyed.
class Program : public ::testing::Test {
protected:
    forge::test::TempContentDir dir{"tapforge-app"};
    // The player's data folder, so no test touches the real saves.
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};

    // An empty name leaves savePath unset, and the run then uses the scene's own save under
    // XDG_DATA_HOME. The seed is fixed so that the state hashes of two runs can be compared.
    tapforge::RunOptions Options(const std::string& save) {
        tapforge::RunOptions o;
        o.contentDir = FORGE_CONTENT_DIR;
        o.headless = true;
        if (!save.empty()) o.savePath = dir / save;
        o.seed = 9;
        return o;
    }
    // Each call makes a new GameRunner, so what one run leaves for the next is on disk. The
    // strings passed in are replaced, not added to, so a test can use one string for several runs.
    tapforge::RunReport Run(const tapforge::RunOptions& o, std::string* errors = nullptr, std::string* said = nullptr) {
        std::ostringstream out, err;
        auto report = tapforge::GameRunner(o).Run(out, err);
        if (errors) *errors = err.str();
        if (said) *said = out.str();
        return report;
    }
    // Returns both streams joined, so a test can compare the whole text wherever it was written.
    // Without a save path the listing looks in the default save folder.
    std::string Prefs(const std::optional<fs::path>& save, const std::string& scene = "", int* code = nullptr) {
        std::ostringstream out, err;
        int c = tapforge::ListPrefs(save, scene, FORGE_CONTENT_DIR, out, err);
        if (code) *code = c;
        return out.str() + err.str();
    }
    // Spells out the path the program is expected to choose by itself, so a change of the save
    // layout has to be made here too.
    fs::path DefaultSave(const std::string& scene) { return dir / "data" / "tapforge" / (scene + ".db"); }
};

TEST_F(Program, ARecordingReplaysToTheSameFinalState) {
    dir.Write("script.rec", kWinningTaps);
    auto first = Options("a.db");
    first.replayPath = (dir / "script.rec").string();
    // The run plays the script and records itself at the same time; the second run then plays that
    // recording, so both the writing and the reading are tested.
    first.recordPath = (dir / "recorded.rec").string();
    auto a = Run(first);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.frames, kWinningFrames);

    auto second = Options("b.db");
    second.replayPath = (dir / "recorded.rec").string();
    auto b = Run(second);
    ASSERT_EQ(b.exitCode, 0);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.stateHash, a.stateHash);

    // Each replay won and banked on a copy: neither made the save it was given.
    EXPECT_FALSE(fs::exists(dir / "a.db"));
    EXPECT_FALSE(fs::exists(dir / "b.db"));

    auto other = Options("c.db");
    // Differs from the first run in seed and input but has the same number of frames, so the
    // length is not what makes the hashes differ.
    other.seed = 10;
    other.frames = kWinningFrames;
    other.recordPath = (dir / "recorded.rec").string();  // a recording may be recorded over
    auto c = Run(other);
    EXPECT_EQ(c.exitCode, 0);
    EXPECT_NE(c.stateHash, a.stateHash) << "a run without the input is another game";
}

TEST_F(Program, TheRecordingIsOnDiskFrameByFrameWhileTheGamePlays) {
    forge::InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.WriteTo((dir / "live.rec").string(), "tapforge-input", error)) << error;
    recorder.Record(1, 0.0166666675f, {});
    recorder.Record(2, 0.02f, {{forge::InputEvent::Type::PointerDown, {10, 20}, forge::Key::None}});
    // Not finished, as after a crash: what is on disk is still a whole recording.
    auto read = forge::InputRecording::Load((dir / "live.rec").string(), "tapforge-input", error);
    ASSERT_TRUE(read) << error;
    // Stops the test before frames[1] is read if a frame is missing.
    ASSERT_EQ(read->frames.size(), 2u);
    // Compared exactly: the time must come back from the text as the very same float, or a replay
    // would step by other amounts than the game did.
    EXPECT_EQ(read->frames[1].deltaTime, 0.02f);
    ASSERT_EQ(read->frames[1].events.size(), 1u);
    EXPECT_TRUE(recorder.Finish(error)) << error;
}

// Runs a table of faulty options. Each case changes one good set of options and names a part of
// the expected error; the loop then checks that the refusal came before anything was made on disk.
TEST_F(Program, BadArgumentsAreRefusedAndNothingIsWritten) {
    struct Case {
        std::function<void(tapforge::RunOptions&)> set;
        std::string message;
    };
    dir.Write("broken.rec", "not a recording\n");
    dir.Write("other.rec", "othergame-input 1\n1 0.016\n");
    // Frames missing between two lines still count, so these few bytes ask for a run of
    // 18446744073709551615 frames. The limit has to be checked on the number, not on the size of
    // the file.
    dir.Write("endless.rec", "tapforge-input 1\n1 0.016\n18446744073709551615 0.016\n");
    dir.Write("level0.rec", "tapforge-input 1\nlevel 0\n1 0.016\n");
    dir.Write("late-level.rec", "tapforge-input 1\n1 0.016\nlevel 2\n2 0.016\n");
    dir.Write("level99.rec", "tapforge-input 1\nlevel 99\n1 0.016\n");
    dir.Write("runner.rec", "tapforge-input 1\nscene runner\n1 0.016\n");
    dir.Write("path-scene.rec", "tapforge-input 1\nscene ../secret\n1 0.016\n");
    dir.Write("two-scenes.rec", "tapforge-input 1\nscene runner\nscene squad\n1 0.016\n");
    fs::create_directories(dir / "folder");
    // Opening a FIFO for reading waits until someone writes to it, so the program has to look at
    // the type of the file first; if it did not, this test would hang.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::string fifo = (dir / "fifo").string();
    std::vector<Case> cases = {
        {[](auto& o) { o.scene = "../secret"; }, "is not a scene name"},
        {[](auto& o) { o.scene = "nosuch"; }, "(looked for scenes/nosuch.json); the scenes are demo, "},
        {[&](auto& o) { o.replayPath = (dir / "broken.rec").string(); }, "not a tapforge-input recording"},
        {[&](auto& o) { o.replayPath = (dir / "other.rec").string(); }, "not a tapforge-input recording"},
        {[&](auto& o) { o.replayPath = (dir / "endless.rec").string(); }, "a run has at most 1099511627776 frames"},
        {[&](auto& o) { o.replayPath = (dir / "level0.rec").string(); }, "line 2: expected \"level <n>\" with a level from 1"},
        {[&](auto& o) { o.replayPath = (dir / "late-level.rec").string(); }, "line 3: the level must come before the first frame"},
        {[&](auto& o) {
             o.scene = "runner";
             o.replayPath = (dir / "level99.rec").string();
             // A recording is asked for as well, so that the loop below can see the refusal came
             // before never.rec was created.
             o.recordPath = (dir / "never.rec").string();
         },
         "level99.rec (recorded at level 99): the scene 'runner' has levels 1 to "},
        {[&](auto& o) {
             // Without this the scene counts as not chosen, and the run would take the scene from
             // the recording in place of refusing.
             o.sceneNamed = true;
             o.replayPath = (dir / "runner.rec").string();
             o.recordPath = (dir / "never.rec").string();
         },
         "runner.rec is a recording of the scene 'runner', not 'squad' (tapforge play runner --replay "},
        {[&](auto& o) { o.replayPath = (dir / "path-scene.rec").string(); }, "line 2: expected \"scene <name>\""},
        {[&](auto& o) { o.replayPath = (dir / "two-scenes.rec").string(); }, "line 3: the scene is given twice"},
        {[&](auto& o) { o.replayPath = fifo; }, "is not a regular file"},
        {[&](auto& o) { o.replayPath = (dir / "folder").string(); }, "is not a regular file"},
        {[&](auto& o) { o.replayPath = (dir / "gone.rec").string(); },
         "no recording at " + (dir / "gone.rec").string() + " (the file does not exist)"},
        {[&](auto& o) { o.recordPath = (dir / "missing-folder" / "x.rec").string(); }, "cannot write the recording"},
        {[&](auto& o) { o.recordPath = fifo; }, "cannot write the recording to " + fifo + ": it is not a regular file"},
        {[&](auto& o) { o.recordPath = (dir / "folder").string(); }, "it is a folder"},
        // A recording written over the save it plays with, however the two are spelled.
        {[&](auto& o) { o.recordPath = (dir / "never.db").string(); }, "--record and --save name the same file"},
        {[&](auto& o) { o.recordPath = (dir / "folder" / ".." / "never.db").string(); },
         "--record and --save name the same file"},
        {[](auto& o) { o.screenshotPath = "shot.png"; }, "--screenshot needs a window"},
        {[&](auto& o) { o.screenshotPath = (dir / "no-such-folder" / "shot.png").string(); }, "cannot write the screenshot"},
        {[&](auto& o) { o.savePath = fifo; }, "it is a FIFO, not a regular file"},
        {[&](auto& o) { o.savePath = (dir / "folder").string(); },
         "it is a folder. Name a file in it instead, such as " + (dir / "folder" / "squad.db").string()},
        {[&](auto& o) {
             o.savePath = (dir / "folder").string();
             o.scene = "runner";
             // With a level the run plays on a copy of the save, and the bad path must be refused
             // there as well. The suggested file name follows the scene, hence runner.db and not
             // squad.db.
             o.level = 1;
         },
         "it is a folder. Name a file in it instead, such as " + (dir / "folder" / "runner.db").string()},
        {[&](auto& o) { o.savePath = dir / "no-save-folder" / "x.db"; },
         "cannot keep saved values in " + (dir / "no-save-folder" / "x.db").string() + ": the folder " +
             (dir / "no-save-folder").string() + " does not exist"},
        {[&](auto& o) {
             o.savePath = dir / "no-save-folder" / "x.db";
             o.scene = "runner";
             o.level = 1;
         },
         "the folder " + (dir / "no-save-folder").string() + " does not exist"},
        {[&](auto& o) {
             o.scene = "runner";
             o.level = 99;
             o.recordPath = (dir / "never.rec").string();
         },
         "the scene 'runner' has levels 1 to "},
        {[](auto& o) {
             o.scene = "demo";
             o.level = 1;
         },
         "the scene 'demo' has no levels"},
    };
    for (const Case& c : cases) {
        auto o = Options("");
        // Set before the case changes the options, so a case can put its own path here, and the
        // cases about --record and --save have never.db to collide with.
        if (!o.savePath) o.savePath = dir / "never.db";
        c.set(o);
        std::string errors, said;
        EXPECT_EQ(Run(o, &errors, &said).exitCode, 2) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(said.find("starting at level"), std::string::npos) << "a refused run never says it starts: " << said;
        EXPECT_FALSE(fs::exists(dir / "never.db")) << c.message;
        EXPECT_FALSE(fs::exists(dir / "never.rec")) << c.message;
        EXPECT_FALSE(fs::exists(dir / "no-save-folder")) << "a --save folder is never made: " << c.message;
        // Also catches a save or a journal file that was started inside the folder before the
        // refusal.
        EXPECT_TRUE(fs::is_empty(dir / "folder")) << "nothing is made in a folder given as a file: " << c.message;
    }
    // After all the runs the FIFO must still be one, not a regular file that was put in its place.
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
}

// Files that are not ours, named by --save or given to prefs: each is refused and stays as it was.
TEST_F(Program, SomeoneElsesFileIsNeverTouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // One file is no database at all; the other is a valid SQLite database with a foreign table,
    // so being able to open it is not enough to accept it.
    const std::vector<Case> cases = {
        {"a text file", [](const fs::path& f) { std::ofstream(f) << "# tapforge\n\nA casual 3D game...\n"; }},
        {"another program's database",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forge::test::TempContentDir here{"tapforge-theirs"};
        const fs::path theirs = here / "README.md";
        c.make(theirs);
        const std::string before = ReadBytes(theirs);
        // Taken before the first access, so the comparison at the end covers the listing, the run
        // and both attempts to write over the file.
        const auto names = Listing(here.Path());

        int code = 0;
        std::string listed = Prefs(theirs, "", &code);
        EXPECT_EQ(code, 2);
        EXPECT_NE(listed.find("left unchanged"), std::string::npos) << listed;

        auto o = Options("");
        o.savePath = theirs;
        o.frames = 5;
        std::string errors;
        EXPECT_EQ(Run(o, &errors).exitCode, 2);
        EXPECT_NE(errors.find("is not a saved-values store of this game"), std::string::npos) << errors;

        // Nor is it written over as a recording or a screenshot.
        for (auto set : {+[](tapforge::RunOptions& r, const fs::path& f) { r.recordPath = f.string(); },
                         +[](tapforge::RunOptions& r, const fs::path& f) { r.screenshotPath = f.string(); }}) {
            // The unary plus turns each lambda into a plain function pointer, because a braced
            // list needs one common type. The save is a new name in the fixture's folder, so the
            // refusal is not about the save.
            auto w = Options("never.db");
            w.frames = 5;
            set(w, theirs);
            EXPECT_EQ(Run(w, &errors).exitCode, 2);
            // A headless run refuses a screenshot in any case, so finding this text for the
            // screenshot shows that the existing file is looked at before the missing window.
            EXPECT_NE(errors.find("(left unchanged)"), std::string::npos) << errors;
        }

        EXPECT_EQ(ReadBytes(theirs), before);
        EXPECT_EQ(Listing(here.Path()), names) << "nothing moved aside, nothing made beside it";
    }
}

// Every scene keeps its level and money under the same keys, so a save of one scene given to
// another would be played over; it is refused and left as it was, and a save from before the
// scene was kept is taken and marked.
TEST_F(Program, ASaveOfAnotherSceneIsRefusedAndLeftAlone) {
    // The first run creates the save and marks it with its scene; that Scene value is what the
    // squad runs below are refused for.
    auto runner = Options("runner-save.db");
    runner.scene = "runner";
    runner.frames = 5;
    ASSERT_EQ(Run(runner).exitCode, 0);
    EXPECT_NE(Prefs(dir / "runner-save.db").find("Scene\tstring\trunner\n"), std::string::npos);
    const std::string before = ReadBytes(dir / "runner-save.db");

    for (std::optional<int> level : {std::optional<int>{}, std::optional<int>{1}}) {
        SCOPED_TRACE(level ? "on a copy (--level)" : "played on the file");
        auto squad = Options("runner-save.db");
        squad.frames = 5;
        // An empty level plays on the file itself and level 1 on a copy. Both must refuse, since a
        // copy would also start the squad with the runner's level and money.
        squad.level = level;
        std::string errors;
        EXPECT_EQ(Run(squad, &errors).exitCode, 2);
        EXPECT_NE(errors.find("runner-save.db for saved values: it holds the saved values of the scene 'runner', "
                              "not of 'squad'. The file was left unchanged."),
                  std::string::npos)
            << errors;
    }
    EXPECT_EQ(ReadBytes(dir / "runner-save.db"), before);
    EXPECT_EQ(Run(runner).exitCode, 0) << "its own scene still plays on it";

    {
        // The store lives in its own block, so it is closed before the run opens the same file. No
        // Scene value is written, which makes it a save that does not say whose it is.
        auto old = forge::KeyValueStore::Open(dir / "old.db").store;
        ASSERT_TRUE(old);
        old->SetInt("Money", 30);
    }
    auto squad = Options("old.db");
    squad.frames = 5;
    ASSERT_EQ(Run(squad).exitCode, 0);
    const std::string listed = Prefs(dir / "old.db");
    EXPECT_NE(listed.find("Scene\tstring\tsquad\n"), std::string::npos) << listed;
    // The run added its mark to the save and kept the value that was there; it did not start a new
    // one.
    EXPECT_NE(listed.find("Money\tint\t30\n"), std::string::npos) << listed;
}

TEST_F(Program, ADamagedSaveInTheSaveFolderIsMovedAsideAndPlayGoesOn) {
    // This is the program's own save folder, where a damaged file is moved out of the way. A
    // damaged file named with --save is refused and stays where it is, as tested above.
    const fs::path save = DefaultSave("squad");
    fs::create_directories(save.parent_path());
    std::ofstream(save) << "not a database at all";
    // A run on a copy only reads: it leaves the file where it is and says what will move it.
    auto copy = Options("");
    copy.frames = 3;
    copy.level = 1;
    std::string errors;
    EXPECT_EQ(Run(copy, &errors).exitCode, 2);
    EXPECT_NE(errors.find("A plain 'tapforge play squad' moves it aside and starts afresh."), std::string::npos)
        << errors;
    // The exact list shows that the refused run made neither a new save nor a renamed copy.
    EXPECT_EQ(Listing(save.parent_path()), std::vector<std::string>{"squad.db"});

    auto o = Options("");
    o.frames = 3;
    ASSERT_EQ(Run(o, &errors).exitCode, 0) << errors;
    std::vector<std::string> names = Listing(save.parent_path());
    // The new save and the one moved aside. There may be more names, because the check does not
    // rule out other files beside the save.
    ASSERT_GE(names.size(), 2u);
    // Only the start of the name is compared, since the part after the dash is not fixed here.
    // Exactly one such file means the damaged save was moved once.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.rfind("squad.db.corrupt-", 0) == 0; }),
              1);
    // Starts at a value that is not expected, so the 0 below has to come from the call.
    int code = 1;
    const std::string listed = Prefs(std::nullopt, "squad", &code);
    EXPECT_EQ(code, 0) << listed;
}

TEST_F(Program, EachSceneKeepsItsOwnSave) {
    {
        auto store = forge::KeyValueStore::Open(DefaultSave("squad")).store;
        ASSERT_TRUE(store);
        // Only the squad's save gets this level. If the two scenes shared a file, the stack
        // listing below would show it too.
        store->SetInt("Level", 2);
    }
    for (const char* scene : {"squad", "stack"}) {
        auto run = Options("");
        run.scene = scene;
        run.frames = 10;
        ASSERT_EQ(Run(run).exitCode, 0);
    }
    std::string squadSave = Prefs(std::nullopt, "squad");
    EXPECT_NE(squadSave.find("Level\tint\t2"), std::string::npos) << squadSave;
    EXPECT_NE(squadSave.find("Scene\tstring\tsquad"), std::string::npos) << squadSave;
    std::string stackSave = Prefs(std::nullopt, "stack");
    EXPECT_EQ(stackSave.find("Level\tint\t2"), std::string::npos) << "the stack mode opens at its own level\n"
                                                                  << stackSave;
    EXPECT_NE(stackSave.find("Scene\tstring\tstack"), std::string::npos) << stackSave;
    // With no scene, prefs lists every save under its scene's name, and only scenes' saves.
    {
        // A file in the save folder whose name is not that of a scene; the full listing has to
        // pass over it.
        auto old = forge::KeyValueStore::Open(DefaultSave("tapforge")).store;
        ASSERT_TRUE(old);
        old->SetInt("Money", 5);
    }
    std::string all = Prefs(std::nullopt);
    EXPECT_EQ(all.find("# tapforge ("), std::string::npos) << "the shared save of earlier builds is no scene's\n" << all;
    EXPECT_NE(all.find("# squad (" + DefaultSave("squad").string() + ")\n"), std::string::npos) << all;
    EXPECT_NE(all.find("# stack ("), std::string::npos) << all;
}

TEST_F(Program, PrefsChangesNothing) {
    // A missing save: no file, not even the folder, is made.
    EXPECT_EQ(Prefs(dir / "none.db"), "no saved values at " + (dir / "none.db").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "none.db"));
    EXPECT_NE(Prefs(std::nullopt).find("no saved values in"), std::string::npos);
    // Looking into the default save folder must not create it either.
    EXPECT_FALSE(fs::exists(dir / "data"));

    // A real save: listed, and the folder holds exactly what it held (no journal files left).
    auto o = Options("mine.db");
    o.frames = 2;
    ASSERT_EQ(Run(o).exitCode, 0);
    {
        forge::KeyValueStore::OpenResult opened = forge::KeyValueStore::Open(dir / "mine.db");
        ASSERT_TRUE(opened);
        opened.store->SetInt("Money", 12);
    }
    // Taken after the block above has closed the store, so a difference found below is the work of
    // the listing.
    const auto names = Listing(dir.Path());
    const std::string bytes = ReadBytes(dir / "mine.db");
    EXPECT_NE(Prefs(dir / "mine.db").find("Money\tint\t12\n"), std::string::npos);
    EXPECT_EQ(Listing(dir.Path()), names);
    EXPECT_EQ(ReadBytes(dir / "mine.db"), bytes);

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    int code = 0;
    EXPECT_NE(Prefs(dir / "fifo", "", &code).find("it is a FIFO"), std::string::npos);
    EXPECT_EQ(code, 2);

    // A mistyped scene is named as unknown, not listed as a scene with nothing saved.
    code = 0;
    // The call before left 2 in code, so it is set to 0 first; otherwise the check below would
    // pass even if this call did not report anything.
    EXPECT_EQ(Prefs(std::nullopt, "nosuch", &code),
              "tapforge: prefs: no scene 'nosuch' in " + std::string(FORGE_CONTENT_DIR) + " (looked for scenes/nosuch.json)\n");
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(Program, LevelStartsThereAndLeavesTheSaveAlone) {
    {
        auto store = forge::KeyValueStore::Open(dir / "progress.db").store;
        ASSERT_TRUE(store);
        // Far from the levels played below, so a run that took its level from the save would be
        // noticed.
        store->SetInt("Level", 7);
        store->SetInt("Money", 40);
    }
    const std::string before = ReadBytes(dir / "progress.db");
    // The development key S adds money: a change the run must keep to itself.
    dir.Write("money.rec", "tapforge-input 1\n5 0.0166666675 k S\n6 0.0166666675 K S\n10 0.0166666675\n");
    // The script gives S its two key events at frames 5 and 6 and ends the run at frame 10. The
    // first pass stores its hash here for the second to compare with.
    uint64_t firstHash = 0;
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        auto play = Options("progress.db");
        play.scene = "runner";
        play.level = level;
        play.replayPath = (dir / "money.rec").string();
        std::string said;
        auto report = Run(play, nullptr, &said);
        ASSERT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.level, level);
        EXPECT_NE(said.find("starting at level " + std::to_string(level)), std::string::npos) << said;
        if (level == 1) firstHash = report.stateHash;
        else EXPECT_NE(report.stateHash, firstHash) << "another level is another game";
    }
    EXPECT_EQ(ReadBytes(dir / "progress.db"), before);
    // The whole text is compared: a run on the file itself would have changed the money and added
    // a Scene line, as it did for old.db.
    EXPECT_EQ(Prefs(dir / "progress.db"), "Level\tint\t7\nMoney\tint\t40\n");

    // Without a save yet, none is made.
    auto fresh = Options("fresh.db");
    fresh.scene = "runner";
    fresh.level = 2;
    fresh.frames = 2;
    auto report = Run(fresh);
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.level, 2);
    // The run had no save to copy and still played level 2; it must not leave one behind.
    EXPECT_FALSE(fs::exists(dir / "fresh.db"));
}

TEST_F(Program, ARecordingMadeAtALevelReplaysFromThatLevel) {
    {
        auto store = forge::KeyValueStore::Open(dir / "progress.db").store;
        ASSERT_TRUE(store);
        // Saved levels count from 0 while --level counts from 1, so this save stands at level 1
        // and the recording below is made at a level the save does not give.
        store->SetInt("Level", 0);
    }
    const std::string before = ReadBytes(dir / "progress.db");
    dir.Write("money.rec", "tapforge-input 1\n5 0.0166666675 k S\n6 0.0166666675 K S\n10 0.0166666675\n");
    auto record = Options("progress.db");
    record.scene = "runner";
    record.level = 2;
    record.replayPath = (dir / "money.rec").string();
    record.recordPath = (dir / "at2.rec").string();
    auto recorded = Run(record);
    ASSERT_EQ(recorded.exitCode, 0);
    // Level and scene stand before the first frame, as the loader demands. The check ends at the
    // word screen, so the values after it are left open.
    EXPECT_EQ(ReadBytes(dir / "at2.rec").rfind("tapforge-input 1\nlevel 2\nscene runner\nscreen ", 0), 0u)
        << ReadBytes(dir / "at2.rec");

    // Replayed with no --level, or with the same one, it plays level 2 again, on a copy of the save.
    for (std::optional<int> level : {std::optional<int>{}, std::optional<int>{2}}) {
        auto replay = Options("progress.db");
        replay.scene = "runner";
        // Empty in the first pass, where level 2 can only come from the recording; in the second
        // pass the option agrees with it.
        replay.level = level;
        replay.replayPath = (dir / "at2.rec").string();
        std::string said;
        auto report = Run(replay, nullptr, &said);
        ASSERT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.level, 2);
        EXPECT_EQ(report.stateHash, recorded.stateHash);
        EXPECT_NE(said.find("starting at level 2"), std::string::npos) << said;
    }
    EXPECT_EQ(ReadBytes(dir / "progress.db"), before);

    // Given without a scene, it plays the scene it was recorded in.
    {
        auto replay = Options("progress.db");
        replay.replayPath = (dir / "at2.rec").string();
        std::string said;
        auto report = Run(replay, nullptr, &said);
        ASSERT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.stateHash, recorded.stateHash);
        // The options still hold the default scene, squad, so the runner named here was taken from
        // the recording.
        EXPECT_NE(said.find("tapforge: runner level 2 ran"), std::string::npos) << said;
    }

    auto other = Options("progress.db");
    other.scene = "runner";
    other.level = 1;
    other.replayPath = (dir / "at2.rec").string();
    std::string errors;
    // When option and recording name different levels, neither one wins: the run is refused,
    // because the input was made for another level.
    EXPECT_EQ(Run(other, &errors).exitCode, 2);
    EXPECT_NE(errors.find("--level 1 disagrees with " + (dir / "at2.rec").string() + ", which was recorded at level 2"),
              std::string::npos)
        << errors;
}

TEST_F(Program, AReplayLeavesThePlayersProgressAlone) {
    // The player is at the runner's second level with some money.
    {
        auto store = forge::KeyValueStore::Open(DefaultSave("runner")).store;
        ASSERT_TRUE(store);
        store->SetString("Scene", "runner");
        // Counted from 0, so this is the level reported as 2 below.
        store->SetInt("Level", 1);
        store->SetInt("Money", 40);
    }
    const std::string before = ReadBytes(DefaultSave("runner"));
    // Recorded without --level, the run says the level the save started it at.
    dir.Write("money.rec", "tapforge-input 1\n5 0.0166666675 k S\n6 0.0166666675 K S\n10 0.0166666675\n");
    auto record = Options("");
    record.scene = "runner";
    record.replayPath = (dir / "money.rec").string();
    record.recordPath = (dir / "mine.rec").string();
    std::string said;
    auto recorded = Run(record, nullptr, &said);
    ASSERT_EQ(recorded.exitCode, 0);
    EXPECT_EQ(recorded.level, 2);
    // A replay plays on a copy even without --level, and it tells the player which file the copy
    // was made from.
    EXPECT_NE(said.find("replaying " + (dir / "money.rec").string() + " on a copy of " +
                        DefaultSave("runner").string()),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadBytes(dir / "mine.rec").rfind("tapforge-input 1\nlevel 2\nscene runner\n", 0), 0u)
        << ReadBytes(dir / "mine.rec");
    // The development key's money went to the copy; the file is as it was.
    EXPECT_EQ(ReadBytes(DefaultSave("runner")), before);
    // Neither scene nor level is given: both have to come from the lines at the head of mine.rec.
    auto replay = Options("");
    replay.replayPath = (dir / "mine.rec").string();
    auto again = Run(replay);
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.stateHash, recorded.stateHash);
    EXPECT_EQ(ReadBytes(DefaultSave("runner")), before);
    // Replayed by a player with no save at all, it plays the level it was recorded at, and
    // makes no save.
    fs::remove(DefaultSave("runner"));
    // The same options as before, but with the save gone level 2 can only come from the recording.
    // A start from the save's default would have been level 1.
    auto fresh = Run(replay);
    ASSERT_EQ(fresh.exitCode, 0);
    EXPECT_EQ(fresh.level, 2);
    EXPECT_FALSE(fs::exists(DefaultSave("runner")));

    // A scene without levels has no level to write.
    auto demo = Options("");
    demo.scene = "demo";
    demo.frames = 3;
    demo.recordPath = (dir / "demo.rec").string();
    ASSERT_EQ(Run(demo).exitCode, 0);
    // The scene line follows the first line directly, which shows that no level line was written.
    EXPECT_EQ(ReadBytes(dir / "demo.rec").rfind("tapforge-input 1\nscene demo\n", 0), 0u) << ReadBytes(dir / "demo.rec");
}

// RLIMIT_FSIZE makes every write past the limit fail as a full disk does (EFBIG instead of ENOSPC).
class FullDisk {
public:
    FullDisk() {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns an error that the program can handle.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        // Starts from the old limits and lowers just the soft one. The hard limit stays, so the
        // destructor can raise the soft limit again without special rights.
        rlimit limit = previous;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        // The limit goes back before the signal handler; in the other order, a write in between
        // could end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(Program, WithNoRoomForASaveThePlayGoesOnInMemory) {
    tapforge::RunReport report;
    std::string errors, said;
    {
        // The limit holds for the whole process, so its block contains the run and nothing else;
        // the results are kept in variables outside it and checked once writing works again.
        FullDisk full;
        auto o = Options("new.db");
        o.frames = 30;
        report = Run(o, &errors, &said);
    }
    EXPECT_EQ(report.exitCode, 0) << errors;
    EXPECT_EQ(report.frames, 30u);
    EXPECT_NE(said.find("the disk is full; playing with the values in memory"), std::string::npos) << said;
    EXPECT_EQ(said.find("read"), std::string::npos) << "a full disk is not a reading problem: " << said;
    EXPECT_FALSE(fs::exists(dir / "new.db")) << "nothing half-made is left behind";
    // SQLite keeps its write-ahead log beside the database under this name, and it must not remain
    // without the database.
    EXPECT_FALSE(fs::exists(dir / "new.db-wal"));
}

TEST_F(Program, WithNoFolderThatCanHoldASaveThePlayGoesOnInMemory) {
    // /proc takes no new files, whoever asks (file permissions would not stop root).
    auto o = Options("");
    o.savePath = fs::path("/proc") / "tapforge-test.db";
    o.frames = 5;
    std::string errors, said;
    auto report = Run(o, &errors, &said);
    // A folder that exists but takes no files does not stop the play, unlike a --save folder that
    // does not exist, which is refused with 2.
    EXPECT_EQ(report.exitCode, 0) << errors;
    EXPECT_EQ(report.frames, 5u);
    EXPECT_NE(said.find("playing with the values in memory, nothing will be saved"), std::string::npos) << said;
}

}  // namespace
