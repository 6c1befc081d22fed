#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace forge {

// One saved value: the type is the one of the last Set under its key.
using StoredValue = std::variant<int, float, std::string>;

// A key with its value, as listed by KeyValueStore::Entries().
struct StoredEntry {
    std::string key;
    StoredValue value;

    // "int", "float" or "string".
    std::string_view TypeName() const;
    // The value as text: decimal for numbers (floats in the shortest form that reads back
    // exactly), the string itself for strings.
    std::string ValueText() const;
};

// The game's saved values, kept in one SQLite database per game.
//
// Reads are served from a map loaded when the store opens. Every Set and Delete is written at
// once as one committed transaction (WAL journal, synchronous=NORMAL), so a killed process loses
// no value whose Set returned and a power loss leaves a consistent file. A write that fails keeps
// the value in memory, says so once per run of failures, and is retried with the next write (and
// when the store closes). Nothing here throws; the store is meant for the main thread only.
class KeyValueStore {
public:
    struct OpenOptions {
        // The file lies in the game's own save folder, where every file is the game's: one that
        // is not a valid store (damaged, or written by something else) is moved aside and a
        // fresh store starts. Elsewhere the file was named by the user, and only a damaged
        // store that still carries our mark is moved aside; anything else is refused.
        bool inOwnFolder = false;
    };

    struct OpenResult {
        std::unique_ptr<KeyValueStore> store;  // null when there is no store
        std::string error;                     // why, in words fit to show the player
        // The path holds something that must not be used or touched (a folder, a FIFO or
        // other special file, another program's file, a store of a newer version); nothing was
        // changed. False when the store could not be opened or made (no room, no rights), where
        // playing on with the values in memory is the sensible course.
        bool refused = false;

        explicit operator bool() const { return store != nullptr; }
    };

    // Opens (or creates) the store file at `path`, creating missing parent directories. A store
    // written by a newer version is refused and left as it is; what happens to a file that is
    // not a valid store is up to `options`. A store in a file or folder that cannot be written
    // opens for reading, keeps changes in memory and says so once. A store that could not be
    // made leaves no file behind. ":memory:" gives a store that lives only as long as the object.
    static OpenResult Open(const std::filesystem::path& path, OpenOptions options);
    static OpenResult Open(const std::filesystem::path& path) { return Open(path, OpenOptions{}); }
    // Opens an existing store only to read it: creates, moves, upgrades and writes nothing,
    // not even the journal files beside it. Anything but a current store is refused with why;
    // a missing file gives no store and an empty error.
    static OpenResult OpenToRead(const std::filesystem::path& path);
    // A store with no file, for tests and tools (null only if SQLite itself cannot start).
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    // The folder where `app` keeps its saves: $XDG_DATA_HOME/<app>, or ~/.local/share/<app>
    // when XDG_DATA_HOME is unset or not absolute. Creates nothing; Open makes the folder.
    static std::filesystem::path DefaultFolder(std::string_view app);
    // DefaultFolder(app)/<game>.db; `game` is used as a plain file name.
    static std::filesystem::path DefaultPath(std::string_view app, std::string_view game);

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Writes what earlier failures left unsaved, if it can, then closes the database.
    ~KeyValueStore();

    // A missing key, or a key holding another type, reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // One value per key: a Set replaces whatever the key held, of any type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every stored key with its value, sorted by key.
    std::vector<StoredEntry> Entries() const;
    size_t Size() const { return values.size(); }

    // Where the store lives (":memory:" for one without a file).
    const std::filesystem::path& Path() const { return path; }
    // Changes that are in memory but not yet in the file because writing failed.
    size_t UnsavedCount() const { return unsavedKeys.size() + (unsavedClear ? 1 : 0); }

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using ValueMap = std::unordered_map<std::string, StoredValue, StringHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    enum class Access {
        Write,          // the normal case: read-write, created when missing
        Read,           // read-only connection
        ReadImmutable,  // read-only, taking the file as unchanging: needs no -shm beside it
    };

    KeyValueStore(std::filesystem::path path, Database db);
    // One connection with its values loaded; `code` is SQLite's result code of what failed.
    static OpenResult Connect(const std::filesystem::path& file, Access access, bool upgrade, int& code);

    // Prepares the statements and reads every row into memory; returns an error text or "".
    std::string Load();
    void Set(std::string_view key, StoredValue value);
    // Writes one change, or everything unsaved plus this change when earlier writes failed.
    void Persist(std::string_view key);
    bool WriteKey(std::string_view key);
    bool FlushUnsaved();
    void ReportWriteFailure();
    void ReportWriteRecovered();
    const StoredValue* Find(std::string_view key) const;

    std::filesystem::path path;
    Database db;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    ValueMap values;
    // Keys whose value in memory differs from the file after a failed write; the file is brought
    // up to date from `values` (a key no longer there is deleted). `unsavedClear` is a DeleteAll
    // that did not reach the file and must come before them.
    KeySet unsavedKeys;
    bool unsavedClear = false;
    bool failing = false;
};

}  // namespace forge
