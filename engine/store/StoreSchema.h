#pragma once
#include <filesystem>
#include <string>

struct sqlite3;

namespace forge {

// The layout of a saved-values database: how to tell one of ours from any other file, and how
// to bring an older one up to the version this build writes.
//
// A store file carries PRAGMA application_id = kApplicationId and PRAGMA user_version = its
// schema version. One table holds the values:
//   kv(key TEXT PRIMARY KEY, type INTEGER (0 int, 1 float, 2 string), value)
// `value` has no declared type, so SQLite keeps what was bound (a string of digits stays text);
// a float NaN is stored as NULL, since SQLite has no NaN.
class StoreSchema {
public:
    // Raise this and append a step to the list in StoreSchema.cpp to change the layout.
    static constexpr int kVersion = 1;
    static constexpr int kApplicationId = 0x5446'4B56;  // "TFKV"

    enum class Kind {
        Empty,       // a zero-length file or a database with nothing in it: becomes a fresh store
        Current,     // a store of kVersion, ready to use
        Older,       // a store of an earlier version: Upgrade() brings it up to date
        Newer,       // written by a later build: must be left alone
        Foreign,     // a SQLite database of something else
        Damaged,     // not a database, or one that fails its checks
        Unreadable,  // could not be looked at (permissions, locks, I/O): nothing can be said
    };

    struct Inspection {
        Kind kind = Kind::Unreadable;
        int version = 0;
        std::string detail;  // what was found, for messages
        int code = 0;        // SQLite's result code when the file could not be read
        bool ours = false;   // the file carries our application id, whatever state it is in
    };

    // Looks at an existing file through a read-only connection, so nothing in it changes.
    static Inspection Inspect(const std::filesystem::path& file);

    // A URI naming `file` for a read-only connection that takes it as unchanging. Such a
    // connection needs to create nothing beside the file, so it works in a read-only folder.
    static std::string ImmutableUri(const std::filesystem::path& file);

    // Creates the tables of a fresh store, or runs the steps from the stored version up to
    // kVersion, in one transaction on a read-write connection. Returns "" or what went wrong.
    static std::string Upgrade(sqlite3* db);

private:
    static Inspection InspectWith(const char* name, int flags);
};

}  // namespace forge
