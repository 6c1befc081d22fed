/*
 * Exercises the key-value store against real SQLite files: typed values under arbitrary keys, the
 * default path, files that are not valid stores, and writes that fail. The fixture gives each test
 * a temporary folder and clears the shared log sink, because many tests count the lines logged.
 * Many also destroy one store, which closes the file, and open another to see what was really
 * written. The failure tests use scoped helpers that make SQLite or the operating system refuse
 * writes until the scope ends, so the order of those scopes and of the store's lifetime is part of
 * the test.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/store/StoreSchema.h"
#include "TempFolder.h"

namespace forge {
namespace {

using test::TempFolder;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string instead of failing.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so an empty string leaves a file of length zero.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Counts lines, not occurrences, among those logged since the sink was last cleared.
size_t LogLinesContaining(std::string_view text) {
    size_t count = 0;
    for (const std::string& line : FallbackLogSink().Lines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

// Runs SQL on the file through a connection of its own, as another program would.
void RawExec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to be freed by it. It stays null on success,
    // which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// save.db.corrupt-YYYYMMDD-HHMMSS, with -N after it when that name was taken.
bool IsMovedAsideName(const std::string& name) {
    const std::string prefix = "save.db.corrupt-";
    const std::string pattern = "dddddddd-dddddd";
    // compare() copes with a name shorter than the prefix; the length check keeps the indexing in
    // the loop within the name.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = name[prefix.size() + i];
        // A 'd' in the pattern stands for any digit. The one other character in it is '-', so the
        // second branch compares with that.
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != '-') return false;
    }
    const std::string rest = name.substr(prefix.size() + pattern.size());
    if (rest.empty()) return true;
    // A bare "-" is turned down, "-12" is accepted, and "-wal" is not, which keeps the companion
    // files out of MovedAside().
    return rest.size() > 1 && rest[0] == '-' &&
           std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The files in a folder whose names mark a store that was moved aside (not their companions).
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (IsMovedAsideName(entry.path().filename().string())) out.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Tells 0.0f from -0.0f, which compare equal with ==.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

class StoreFileTest : public ::testing::Test {
protected:
    // The sink is shared by the whole process, so lines from earlier tests would otherwise be
    // counted.
    void SetUp() override { FallbackLogSink().Clear(); }

    std::unique_ptr<KeyValueStore> OpenStore() {
        KeyValueStore::OpenResult opened = KeyValueStore::Open(file);
        // ASSERT cannot be used in a function that returns a value, so a failed open is only
        // recorded here. That is why callers assert on the returned pointer themselves.
        EXPECT_TRUE(opened) << opened.error;
        return std::move(opened.store);
    }

    TempFolder folder;
    // Built from folder, so it has to stay declared after it.
    std::filesystem::path file = folder / "save.db";
};

// ---- values ---------------------------------------------------------------------------------

struct ValueCase {
    std::string key;
    // The alternative held here decides which setter SetCase() calls and which getter
    // ExpectHolds() checks.
    StoredValue value;
};

std::vector<ValueCase> ValueCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The type of each literal picks the stored type: 0 is an int and 0.0f a float. The strings
    // with a NUL inside need their length, 6 + 1 + 5 = 12 for the first, or they would end at the
    // NUL. Keys must stay distinct, because the number of cases is compared with Size().
    return {
        {"int zero", 0},
        {"int one", 1},
        {"int negative", -1},
        {"int max", INT_MAX},
        {"int min", INT_MIN},
        {"float zero", 0.0f},
        {"float negative zero", -0.0f},
        {"float tenth", 0.1f},
        {"float negative", -123.456f},
        {"float max", FLT_MAX},
        {"float lowest", -FLT_MAX},
        {"float smallest normal", FLT_MIN},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float infinity", inf},
        {"float negative infinity", -inf},
        {"float nan", nan},
        {"string empty", std::string()},
        {"string plain", std::string("plain")},
        {"string unicode", std::string("ünïcødé ✓ 日本語 🎮")},
        {"string quotes", std::string("it's \"quoted\" `here`")},
        {"string sql", std::string("'); DROP TABLE kv; --")},
        {"string nul", std::string("before\0after", 12)},
        {"string digits stay text", std::string("00123")},
        {"string long", std::string(200'000, 'x')},
        // Keys come from level data: anything at all must work as a key.
        {"", 42},
        {"key with 'single' and \"double\" quotes", 7},
        {"\"; DELETE FROM kv; --", 8},
        {"ключ 鍵", 9},
        {std::string("nul\0key", 7), 10},
        {"Money", 11},
        {"money", 12},  // keys are case-sensitive
    };
}

void ExpectHolds(const KeyValueStore& store, const ValueCase& c) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    EXPECT_TRUE(store.HasKey(c.key));
    // get_if gives null when another type is held, so the types are tried in turn and a string is
    // what remains.
    if (const int* i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store.GetInt(c.key), *i);
    } else if (const float* f = std::get_if<float>(&c.value)) {
        const float read = store.GetFloat(c.key);
        // NaN is not equal to itself and has many bit patterns, so it is enough that NaN comes
        // back.
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_TRUE(SameBits(read, *f)) << read << " != " << *f;
        }
    } else {
        EXPECT_EQ(store.GetString(c.key), std::get<std::string>(c.value));
    }
}

void SetCase(KeyValueStore& store, const ValueCase& c) {
    if (const int* i = std::get_if<int>(&c.value))
        store.SetInt(c.key, *i);
    else if (const float* f = std::get_if<float>(&c.value))
        store.SetFloat(c.key, *f);
    else
        store.SetString(c.key, std::get<std::string>(c.value));
}

TEST_F(StoreFileTest, EveryValueAndKeyRoundTripsAndSurvivesReopen) {
    const std::vector<ValueCase> cases = ValueCases();
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // All values are set before the first is read, so one key overwriting another, such as
        // "Money" and "money", would show up.
        for (const ValueCase& c : cases) SetCase(*store, c);
        for (const ValueCase& c : cases) ExpectHolds(*store, c);
        EXPECT_EQ(store->Size(), cases.size());
    }
    // The first store was destroyed with its scope, so what is read from here on comes from the
    // file.
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Size(), cases.size());
    for (const ValueCase& c : cases) ExpectHolds(*reopened, c);
    EXPECT_TRUE(FallbackLogSink().LinesAtLeast(LogLevel::Warning).empty());
}

TEST_F(StoreFileTest, LastSetWinsWhateverTheType) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetString("a", "x");
        EXPECT_EQ(store->GetString("a"), "x");
        // The new value replaces the type too: the earlier int is gone and not kept beside the
        // string.
        EXPECT_EQ(store->GetInt("a"), 0);
        EXPECT_EQ(store->GetFloat("a"), 0.0f);
        EXPECT_TRUE(store->HasKey("a"));

        store->SetFloat("b", 2.5f);
        store->SetInt("b", 3);
        store->SetFloat("c", 0.0f);
        store->SetFloat("c", -0.0f);  // equal as numbers, still a different value to keep
        EXPECT_EQ(store->Size(), 3u);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("a"), "x");
    EXPECT_EQ(store->GetInt("a"), 0);
    EXPECT_EQ(store->GetInt("b"), 3);
    EXPECT_EQ(store->GetFloat("b"), 0.0f);
    // EXPECT_EQ would accept either zero, so the sign bit is looked at.
    EXPECT_TRUE(std::signbit(store->GetFloat("c")));
    ASSERT_EQ(store->Entries().size(), 3u);
    // Entries are sorted by key, so the first one is "a".
    EXPECT_EQ(store->Entries()[0].TypeName(), "string");
}

TEST(KeyValueStore, MissingKeysAndOtherTypesReadAsDefaults) {
    auto store = KeyValueStore::OpenInMemory();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level"), 0);
    EXPECT_EQ(store->GetFloat("Level"), 0.0f);
    EXPECT_EQ(store->GetString("Level"), "");
    EXPECT_EQ(store->GetInt("Level", 7), 7);
    EXPECT_EQ(store->GetFloat("Level", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("Level", "Null"), "Null");

    // No conversion between types: a string of digits is not an int, an int is not a float.
    store->SetString("text", "5");
    store->SetInt("number", 3);
    EXPECT_EQ(store->GetInt("text"), 0);
    // A value of another type is treated like a missing key: the caller's default comes back.
    EXPECT_EQ(store->GetInt("text", 9), 9);
    EXPECT_EQ(store->GetFloat("text"), 0.0f);
    EXPECT_EQ(store->GetFloat("number"), 0.0f);
    EXPECT_EQ(store->GetString("number"), "");
    EXPECT_EQ(store->GetString("number", "Null"), "Null");
    // The type matches here, so the default of 9 is ignored.
    EXPECT_EQ(store->GetInt("number", 9), 3);
}

TEST_F(StoreFileTest, DeletesReachTheFile) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->SetFloat("c", 3.0f);
        // A default string_view has no data pointer at all; as a key it is still "".
        store->SetInt(std::string_view{}, 9);
        store->DeleteKey("b");
        // Deleting a key that does not exist is no error; the check at the end of the test finds
        // no warning from it.
        store->DeleteKey("never set");
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetString("b"), "");
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetFloat("c"), 3.0f);
        // The value set through the null string_view is found under the literal "", so both name
        // the same key in the file.
        EXPECT_EQ(store->GetInt(""), 9);
        store->DeleteAll();
        EXPECT_EQ(store->Size(), 0u);
        EXPECT_FALSE(store->HasKey("a"));
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // A new store sees the file empty, so DeleteAll() reached the file and not just the values
        // in memory.
        EXPECT_EQ(store->Size(), 0u);
        store->SetInt("after", 5);  // the store keeps working after being emptied
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("after"), 5);
    EXPECT_EQ(store->Size(), 1u);
    EXPECT_TRUE(FallbackLogSink().LinesAtLeast(LogLevel::Warning).empty());
}

TEST(KeyValueStore, EntriesListEveryKeySortedWithTypeAndText) {
    auto store = KeyValueStore::OpenInMemory();
    ASSERT_TRUE(store);
    store->SetString("c", "x y");
    store->SetInt("b", -5);
    store->SetFloat("a", 0.1f);
    store->SetInt("d", 1);
    store->SetFloat("d", 2.0f);  // replaced: listed once, as the float

    // The keys were set in the order c, b, a, d, so the sorting is done by Entries().
    const std::vector<StoredEntry> entries = store->Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Floats are listed in short form: 0.1f as "0.1", without the digits of its inexact binary
    // value, and 2.0f as "2".
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"a", "float", "0.1"}, {"b", "int", "-5"}, {"c", "string", "x y"}, {"d", "float", "2"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, std::get<0>(expected[i]));
        EXPECT_EQ(entries[i].TypeName(), std::get<1>(expected[i]));
        EXPECT_EQ(entries[i].ValueText(), std::get<2>(expected[i]));
    }
}

TEST(KeyValueStore, MemoryStoresHaveNoFile) {
    KeyValueStore::OpenResult opened = KeyValueStore::Open(":memory:");
    ASSERT_TRUE(opened) << opened.error;
    opened.store->SetInt("a", 1);
    EXPECT_EQ(opened.store->GetInt("a"), 1);
    EXPECT_EQ(opened.store->Path(), ":memory:");
    // SQLite takes this name to mean a database in memory, so no file called that may appear in
    // the working directory.
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
    // Two memory stores are separate.
    EXPECT_FALSE(KeyValueStore::OpenInMemory()->HasKey("a"));
}

// ---- where the file lives -------------------------------------------------------------------

TEST_F(StoreFileTest, OpenCreatesMissingFoldersAndRefusesAFolder) {
    const std::filesystem::path nested = folder / "a" / "b" / "save.db";
    KeyValueStore::OpenResult opened = KeyValueStore::Open(nested);
    ASSERT_TRUE(opened) << opened.error;
    opened.store->SetInt("x", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));

    // This folder exists by now, because opening the nested store created it.
    KeyValueStore::OpenResult folderOpened = KeyValueStore::Open(folder / "a");
    EXPECT_FALSE(folderOpened);
    EXPECT_NE(folderOpened.error.find((folder / "a").string()), std::string::npos) << folderOpened.error;
    // The refused open must leave the folder and what is in it where they were.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "b"));
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name_, const char* value) : name(name_) {
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) previous = old;
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name has to outlive this object; the callers pass string
    // literals.
    const char* name;
    // Holds nothing when the variable was not set before, and then the destructor unsets it. A
    // variable that was set but empty is kept as an empty string.
    std::optional<std::string> previous;
};

TEST(KeyValueStore, DefaultPathFollowsXdgDataHomeThenHome) {
    TempFolder folder;
    const std::filesystem::path data = folder / "data";
    const std::filesystem::path home = folder / "home";
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
        EXPECT_EQ(KeyValueStore::DefaultPath("somegame", "squad"), data / "somegame" / "squad.db");
    }
    // Unset, empty and relative values all count as no XDG_DATA_HOME, and the path falls back to
    // the one under HOME.
    const std::vector<const char*> ignored = {nullptr, "", "relative/dir"};
    for (const char* value : ignored) {
        ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(KeyValueStore::DefaultPath("somegame", "squad"), home / ".local" / "share" / "somegame" / "squad.db");
    }
    // Naming the place makes nothing: only opening a store does.
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(home));
}

// ---- files that are not a valid store -------------------------------------------------------

struct InvalidFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

std::string Garbage(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The unsigned arithmetic wraps around by definition, so a seed gives the same bytes on each
    // run. Bits 16 to 23 are used because the low bits of such a generator repeat after a short
    // cycle.
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

KeyValueStore::OpenResult OpenOwn(const std::filesystem::path& file) {
    KeyValueStore::OpenOptions own;
    // Tells Open() that the file lies in the game's own folder, where an invalid file of whatever
    // kind may be moved aside.
    own.inOwnFolder = true;
    return KeyValueStore::Open(file, own);
}

// In the game's own folder every invalid file is moved aside and a fresh store starts. A file the
// user named is moved only when it is a damaged store of ours; anything else is refused as it is.
TEST_F(StoreFileTest, InvalidFilesAreMovedAsideOnlyWhenTheyAreOurs) {
    struct Case {
        InvalidFile file;
        // True for a damaged store of this kind. False marks content from elsewhere, which is
        // refused when the user named the file.
        bool ours;
    };
    const std::vector<Case> cases = {
        {{"garbage bytes with a garbage WAL",
          [](const std::filesystem::path& f) {
              WriteBytes(f, Garbage(5000, 1));
              // The WAL belongs to the main file, so it has to move with it or stay unchanged with
              // it.
              WriteBytes(f.string() + "-wal", Garbage(700, 2));
          }},
         false},
        {{"a text file", [](const std::filesystem::path& f) { WriteBytes(f, "Money=100\nLevel=3\n"); }}, false},
        {{"a SQLite database of another program",
          [](const std::filesystem::path& f) {
              RawExec(f, "CREATE TABLE scores (name, points); INSERT INTO scores VALUES ('a', 1);");
          }},
         false},
        {{"a store whose pages are damaged",
          [](const std::filesystem::path& f) {
              {
                  // The store has to be closed before its bytes are read below; until then, recent
                  // values may still be in the WAL and not in the main file.
                  auto store = KeyValueStore::Open(f).store;
                  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
              }
              std::string bytes = ReadBytes(f);
              // 400 values of 100 bytes take at least 40000 bytes, well over the 16384 asked for
              // here.
              ASSERT_GT(bytes.size(), 4u * 4096u);
              // Overwrites bytes 8192 to 12287. The start of the file stays intact, so it can
              // still be recognised as a store although its contents are damaged.
              for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = '\x55';
              WriteBytes(f, bytes);
          }},
         true},
    };
    for (const Case& c : cases) {
        for (bool inOwnFolder : {true, false}) {
            SCOPED_TRACE(std::string(c.file.name) + (inOwnFolder ? " in the game's folder" : " named by the user"));
            // Each run gets a folder of its own, so the number of files moved aside starts at
            // zero.
            TempFolder here;
            const std::filesystem::path save = here / "save.db";
            c.file.make(save);
            // The bytes are taken before Open(), which may move the file or put a fresh one in its
            // place.
            const std::string original = ReadBytes(save);
            const bool hadWal = std::filesystem::exists(save.string() + "-wal");
            const std::string originalWal = hadWal ? ReadBytes(save.string() + "-wal") : "";
            FallbackLogSink().Clear();

            KeyValueStore::OpenOptions options;
            options.inOwnFolder = inOwnFolder;
            KeyValueStore::OpenResult opened = KeyValueStore::Open(save, options);
            // This is the one combination that is refused: a path the user named, with content
            // that is not ours.
            if (!inOwnFolder && !c.ours) {
                EXPECT_FALSE(opened);
                EXPECT_TRUE(opened.refused);
                EXPECT_NE(opened.error.find("left unchanged"), std::string::npos) << opened.error;
                EXPECT_EQ(ReadBytes(save), original);
                if (hadWal) {
                    // Opening a database with SQLite can rewrite or remove its WAL, so leaving the
                    // main file alone would not be enough.
                    EXPECT_EQ(ReadBytes(save.string() + "-wal"), originalWal);
                }
                EXPECT_TRUE(MovedAside(here.Path()).empty());
                continue;
            }
            ASSERT_TRUE(opened) << opened.error;
            // Nothing is carried over from the old file, even when it was a damaged store with
            // some pages intact.
            EXPECT_EQ(opened.store->Size(), 0u);

            const auto moved = MovedAside(here.Path());
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(ReadBytes(moved[0]), original);
            if (hadWal) {
                // The companion keeps its "-wal" ending after the new name, so SQLite can still
                // match it to the moved file.
                EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), originalWal);
            }

            const auto errors = FallbackLogSink().LinesAtLeast(LogLevel::Error);
            // One error line has to name both the old path and the new one, so that the user can
            // find the moved file.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(save.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos) << errors[0];

            // The fresh store is a real one: it keeps values and opens again without complaint.
            opened.store->SetInt("Level", 2);
            // Closes the fresh store, so that the next open reads from the file.
            opened.store.reset();
            auto again = KeyValueStore::Open(save);
            ASSERT_TRUE(again) << again.error;
            EXPECT_EQ(again.store->GetInt("Level"), 2);
            // Still the one copy from before: the second open moved nothing.
            EXPECT_EQ(MovedAside(here.Path()).size(), 1u);
        }
    }
}

std::string LocalStamp(std::time_t when) {
    // Formats local time as eight digits, a dash and six digits. Those 15 characters and the
    // terminator fit well within the buffer.
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST_F(StoreFileTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    // Copies moved aside earlier under the names this second and the next would give.
    const std::time_t now = std::time(nullptr);
    std::vector<std::filesystem::path> earlier;
    // The clock may pass into the next second before the store is opened, so both names are taken
    // in advance.
    for (std::time_t when : {now, now + 1}) {
        earlier.push_back(folder / ("save.db.corrupt-" + LocalStamp(when)));
        WriteBytes(earlier.back(), "earlier copy " + earlier.back().string());
    }
    const std::string garbage = Garbage(3000, 7);
    WriteBytes(file, garbage);
    // The result is a temporary, so the fresh store is closed again at the end of this statement.
    ASSERT_TRUE(OpenOwn(file));

    for (const auto& copy : earlier) EXPECT_EQ(ReadBytes(copy), "earlier copy " + copy.string());
    const auto moved = MovedAside(folder.Path());
    // The two copies placed by the test and the one just moved aside.
    ASSERT_EQ(moved.size(), 3u);
    // Picks out the path that the test did not create itself, whatever number was added to its
    // name.
    const auto fresh = std::find_if(moved.begin(), moved.end(), [&](const auto& p) {
        return std::find(earlier.begin(), earlier.end(), p) == earlier.end();
    });
    ASSERT_NE(fresh, moved.end());
    EXPECT_EQ(ReadBytes(*fresh), garbage);
}

TEST_F(StoreFileTest, AnEmptyFileBecomesAStoreWithoutBeingMoved) {
    // SQLite treats a file of length zero as a new database, so there is nothing in it to keep.
    WriteBytes(file, "");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    EXPECT_TRUE(MovedAside(folder.Path()).empty());
    EXPECT_TRUE(FallbackLogSink().LinesAtLeast(LogLevel::Warning).empty());
}

TEST_F(StoreFileTest, AStoreFromANewerVersionIsRefusedAndLeftAlone) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("Money", 150);
    }
    // user_version is a number in the database header that SQLite leaves to the application.
    // Raising it by one above the known version imitates a store from a later build.
    RawExec(file, "PRAGMA user_version = " + std::to_string(StoreSchema::kVersion + 1));
    // Read after the version was raised, so the comparison is with the file exactly as the store
    // will find it.
    const std::string before = ReadBytes(file);
    FallbackLogSink().Clear();

    // The second attempt shows that a refusal leaves nothing behind that would let the next open
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        KeyValueStore::OpenResult opened = KeyValueStore::Open(file);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error.find("newer version"), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find(file.string()), std::string::npos) << opened.error;
    }
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(MovedAside(folder.Path()).empty());

    // The values are all still there for the newer build.
    sqlite3* db = nullptr;
    // Read through SQLite directly, since the store itself refuses the file.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'Money'", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 150);
    // The statement has to be finalised first: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// ---- failed writes --------------------------------------------------------------------------

constexpr std::string_view kWriteFailed = "Could not write the saved values";
// Both constants are matched as parts of log lines, so a change to the store's wording has to be
// made here too.
constexpr std::string_view kWriteRecovered = "Saved values are written to";

// Another connection holding the write lock makes every write of the store fail with "database
// is locked", as it would with a second copy of the game stuck mid-write. This works as root.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db);
        // IMMEDIATE takes the write lock right away; a plain BEGIN would wait for the first write
        // and hold nothing yet.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { Release(); }
    void Release() {
        // The destructor calls this too, so a second call has to do nothing.
        if (!db) return;
        // Nothing was written in the transaction, so committing it just gives up the lock.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }

private:
    sqlite3* db = nullptr;
};

TEST_F(StoreFileTest, ALockedFileKeepsChangesInMemoryAndWritesThemLater) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("before", 1);
    store->SetInt("kept", 1);
    {
        WriteLock lock(file);
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->DeleteKey("before");
        // Setting "a" a second time must replace the pending value, not queue another one.
        store->SetInt("a", 3);
        EXPECT_EQ(store->GetInt("a"), 3);
        EXPECT_EQ(store->GetString("b"), "two");
        EXPECT_FALSE(store->HasKey("before"));
        // Counted by key, not by call: "a", "b" and "before" are pending after four changes. A
        // delete counts as well.
        EXPECT_EQ(store->UnsavedCount(), 3u);
        // Four changes failed but only the first was reported, so a long streak does not flood the
        // log.
        EXPECT_EQ(LogLinesContaining(kWriteFailed), 1u);
    }
    // Giving up the lock writes nothing by itself; the pending changes wait for the next write or
    // for the close.
    EXPECT_EQ(LogLinesContaining(kWriteRecovered), 0u);
    store->SetInt("c", 4);  // the next write brings the file up to date
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_EQ(LogLinesContaining(kWriteRecovered), 1u);

    {
        WriteLock lock(file);  // a second streak is reported again, once
        store->SetInt("d", 5);
        store->SetInt("d", 6);
        // One line for each of the two streaks, although "d" failed twice in the second.
        EXPECT_EQ(LogLinesContaining(kWriteFailed), 2u);
    }
    store.reset();  // closing writes what is still unsaved

    store = OpenStore();
    ASSERT_TRUE(store);
    // The last value set under the lock is the one written, not the 1 that came first.
    EXPECT_EQ(store->GetInt("a"), 3);
    EXPECT_EQ(store->GetString("b"), "two");
    EXPECT_EQ(store->GetInt("c"), 4);
    EXPECT_EQ(store->GetInt("d"), 6);
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("before"));
}

TEST_F(StoreFileTest, ADeleteAllThatFailedStillEmptiesTheFileFirst) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("old", 1);
    {
        WriteLock lock(file);
        // The order has to survive the failure. If the pending clear ran after the pending sets it
        // would remove "new" as well, and if it were forgotten "old" would come back.
        store->DeleteAll();
        store->SetInt("new", 2);
        EXPECT_EQ(LogLinesContaining(kWriteFailed), 1u);
    }
    // The first write after the lock is gone, which carries the pending clear and "new" along with
    // it.
    store->SetInt("newer", 3);
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_EQ(store->GetInt("new"), 2);
    EXPECT_EQ(store->GetInt("newer"), 3);
}

TEST_F(StoreFileTest, ChangesThatCannotBeWrittenAtCloseAreReported) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // The lock lives until the end of the test, past the reset below, so closing the store has no
    // chance to write.
    WriteLock lock(file);
    store->SetInt("lost", 1);
    store.reset();
    EXPECT_EQ(LogLinesContaining("could not be written"), 1u);
}

// A file size limit makes the OS refuse to grow the WAL: the write fails as on a full disk,
// whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write call returns an error that the store can handle.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit is lowered. An ordinary user may raise it again up to the hard
        // limit, but could not raise a lowered hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler comes back, so no write can hit the limit
        // while the signal would end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(StoreFileTest, AFullDiskKeepsChangesInMemoryAndWritesThemLater) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("small", 1);
    // 1 MiB, far more than the 16 KiB of room left below.
    const std::string big(1 << 20, 'b');
    {
        rlim_t largest = 0;
        // The -wal and -shm files exist while the store is open; file_size throws if one of them
        // is missing.
        for (const char* suffix : {"", "-wal", "-shm"})
            largest = std::max<rlim_t>(largest, std::filesystem::file_size(file.string() + suffix));
        // The limit holds for each file the process writes, so it starts from the largest one
        // already there. The 16 KiB on top allow small writes but not the big value.
        FileSizeLimit limit(largest + 16 * 1024);
        store->SetString("big", big);
        store->SetInt("small", 2);
        EXPECT_EQ(store->GetString("big"), big);
        EXPECT_EQ(store->GetInt("small"), 2);
        // Only that something is pending is checked, since the size limit does not settle whether
        // the small value could be written.
        EXPECT_GT(store->UnsavedCount(), 0u);
        EXPECT_EQ(LogLinesContaining(kWriteFailed), 1u);
    }
    // The limit ended with its scope, so this write also brings the big value to the file.
    store->SetInt("after", 3);
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_EQ(LogLinesContaining(kWriteRecovered), 1u);
    store.reset();

    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->GetInt("small"), 2);
    EXPECT_EQ(store->GetInt("after"), 3);
}

// For its lifetime the test obeys file permissions even when run as root: the capabilities
// that let root write where permissions say no are dropped from the thread's effective set and
// put back afterwards (both always allowed, as they stay in the permitted set). For anyone
// else it changes nothing.
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        // If the capabilities cannot be read, changed stays false and the destructor leaves
        // everything alone.
        if (syscall(SYS_capget, &header, saved) != 0) return;
        // Version 3 of the interface splits the capabilities over two 32-bit words, so both
        // structs are always passed.
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        // cap / 32 picks the word and cap % 32 the bit in it: CAP_DAC_OVERRIDE is 1, so bit 1 of
        // the first word is cleared. The permitted set is not touched, which is what lets the
        // destructor raise the bits again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        changed = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~ObeyFilePermissions() {
        if (changed) syscall(SYS_capset, &header, saved);
    }
    // A copy would put the capabilities back as soon as the first of the two objects was
    // destroyed.
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    // A pid of 0 means the calling thread, so the store's writes have to happen on this thread for
    // the change to affect them.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
};

// Whether this thread can write `target` (a file) or make a file in it (a folder), tried for
// real: access() answers for the real user, and root's answer ignores dropped capabilities.
bool CanWrite(const std::filesystem::path& target) {
    const bool folder = std::filesystem::is_directory(target);
    const std::filesystem::path probe = folder ? target / "probe" : target;
    // O_EXCL makes the open fail if the probe already exists, so the unlink below removes only a
    // file made here. An existing target is opened without O_TRUNC and keeps its content.
    const int fd = open(probe.c_str(), folder ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    if (folder) unlink(probe.c_str());
    return true;
}

TEST_F(StoreFileTest, AReadOnlyFileOrFolderStillOpensAndKeepsChangesInMemory) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> target;  // what loses its write permission
    };
    // In the second case the file keeps its own permissions, but SQLite cannot create the -wal and
    // -shm files beside it, so writes fail all the same.
    const std::vector<Case> cases = {
        {"read-only file", [](const fs::path& folder) { return folder / "save.db"; }},
        {"read-only folder", [](const fs::path& folder) { return folder; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here;
        const fs::path save = here / "save.db";
        {
            auto store = KeyValueStore::Open(save).store;
            ASSERT_TRUE(store);
            store->SetInt("Level", 4);
        }
        const fs::path target = c.target(here.Path());
        const fs::perms before = fs::status(target).permissions();
        // The owner keeps the execute bit because a folder needs it to be entered; without it even
        // reading the store inside would fail.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::others_read);
        FallbackLogSink().Clear();
        {
            // Declared before the store and so destroyed after it: the last attempt to write, when
            // the store closes, runs without the capabilities too.
            ObeyFilePermissions obey;
            // Stops the test where permissions are not enforced, since the writes would then
            // succeed and the checks below would mean nothing.
            ASSERT_FALSE(CanWrite(target)) << "the permissions must stop this test's writes";
            KeyValueStore::OpenResult opened = KeyValueStore::Open(save);
            ASSERT_TRUE(opened) << opened.error;
            KeyValueStore& store = *opened.store;
            EXPECT_EQ(store.GetInt("Level"), 4);
            store.SetInt("Level", 5);
            store.SetInt("Money", 10);
            store.DeleteKey("Level");
            // Set, deleted and set again while nothing can be written: memory has to follow each
            // step and end at 6.
            store.SetInt("Level", 6);
            EXPECT_EQ(store.GetInt("Level"), 6);
            EXPECT_EQ(store.GetInt("Money"), 10);
        }
        EXPECT_EQ(FallbackLogSink().LinesAtLeast(LogLevel::Error).size(), 2u)
            << "one when writing failed, one for what closing could not save";
        // Put back before the store is opened again and before the temporary folder is removed,
        // which needs write permission.
        fs::permissions(target, before);
        auto store = KeyValueStore::Open(save).store;  // the file is as it was
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Level"), 4);
        // "Money" existed only in memory, so it is gone along with the store that held it.
        EXPECT_FALSE(store->HasKey("Money"));
    }
}

}  // namespace
}  // namespace forge
