#include "engine/store/StoreSchema.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

namespace forge {

namespace {

// kSteps[i] turns a store of version i into version i + 1; version 0 is an empty database.
// A step is never edited once released: files written by it exist on players' machines.
constexpr std::array<const char*, StoreSchema::kVersion> kSteps = {
    // 0 -> 1: the values table. WITHOUT ROWID because every lookup is by key. `value` may be
    // NULL only for a float: SQLite turns a NaN into NULL.
    "CREATE TABLE kv ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    "  value CHECK (value IS NOT NULL OR type = 1)"
    ") WITHOUT ROWID",
};

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Runs a query that yields one integer (a PRAGMA or a count). Returns the SQLite result code.
int QueryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int(statement.get(), 0);
    return SQLITE_OK;
}

// The first line of PRAGMA quick_check: "ok" for a sound file.
int QuickCheck(sqlite3* db, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    out = text ? text : "";
    // The report spans lines; it goes into a one-line message.
    std::replace(out.begin(), out.end(), '\n', ' ');
    return SQLITE_OK;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

StoreSchema::Inspection Failed(sqlite3* db, int rc) {
    StoreSchema::Inspection result;
    result.kind = IsDamage(rc) ? StoreSchema::Kind::Damaged : StoreSchema::Kind::Unreadable;
    result.code = rc;
    result.detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return result;
}

int Exec(sqlite3* db, const char* sql, std::string& error) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    return rc;
}

}  // namespace

std::string StoreSchema::ImmutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += c;
        else
            uri += fmt::format("%{:02X}", byte);
    }
    return uri + "?immutable=1";
}

StoreSchema::Inspection StoreSchema::Inspect(const std::filesystem::path& file) {
    std::error_code ec;
    const bool hasWal = std::filesystem::exists(file.string() + "-wal", ec);
    const bool hasJournal = std::filesystem::exists(file.string() + "-journal", ec);
    // With nothing beside the file, a view that takes it as unchanging sees all there is and,
    // unlike a plain read-only connection to a WAL store, creates no -wal or -shm beside it:
    // looking at a file leaves its folder as it was.
    if (!hasWal && !hasJournal) {
        Inspection found = InspectWith(ImmutableUri(file).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (found.kind != Kind::Unreadable) return found;
    }
    Inspection found = InspectWith(file.c_str(), SQLITE_OPEN_READONLY);
    // A WAL store in a folder that cannot be written has no -shm and cannot be read the usual
    // way; with no -wal beside it there is nothing the unchanging view could miss.
    const int primary = found.code & 0xff;
    if (found.kind == Kind::Unreadable && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && !hasWal)
        found = InspectWith(ImmutableUri(file).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return found;
}

StoreSchema::Inspection StoreSchema::InspectWith(const char* name, int flags) {
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(name, &raw, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (openRc != SQLITE_OK) return Failed(db.get(), openRc);
    // Another process of the game may be checkpointing; give it a moment rather than fail.
    sqlite3_busy_timeout(db.get(), 1000);

    int applicationId = 0, version = 0, tables = 0;
    if (int rc = QueryInt(db.get(), "PRAGMA application_id", applicationId); rc != SQLITE_OK)
        return Failed(db.get(), rc);
    if (int rc = QueryInt(db.get(), "PRAGMA user_version", version); rc != SQLITE_OK)
        return Failed(db.get(), rc);
    if (int rc = QueryInt(db.get(), "SELECT count(*) FROM sqlite_schema", tables); rc != SQLITE_OK)
        return Failed(db.get(), rc);

    Inspection result;
    result.version = version;
    result.ours = applicationId == kApplicationId;
    if (applicationId == 0 && version == 0 && tables == 0) {
        result.kind = Kind::Empty;
        return result;
    }
    if (applicationId != kApplicationId) {
        result.kind = Kind::Foreign;
        result.detail = fmt::format("a SQLite database of another program: application id {}, {} schema objects",
                                    applicationId, tables);
        return result;
    }
    if (version > kVersion) {
        result.kind = Kind::Newer;
        result.detail = fmt::format("store version {}, this build reads up to {}", version, kVersion);
        return result;
    }
    if (version < 1) {
        result.kind = Kind::Damaged;
        result.detail = "a store without a schema version";
        return result;
    }

    std::string check;
    if (int rc = QuickCheck(db.get(), check); rc != SQLITE_OK) {
        result = Failed(db.get(), rc);
        result.ours = true;
        return result;
    }
    if (check != "ok") {
        result.kind = Kind::Damaged;
        result.detail = "integrity check failed: " + check;
        return result;
    }

    if (version == kVersion) {
        // The layout this build reads and writes must be there as it expects.
        sqlite3_stmt* probe = nullptr;
        const int rc = sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM kv", -1, &probe, nullptr);
        std::unique_ptr<sqlite3_stmt, Finalizer> statement(probe);
        if (rc != SQLITE_OK) {
            result.kind = Kind::Damaged;
            result.detail = fmt::format("store version {} without its values table ({})", version,
                                        sqlite3_errmsg(db.get()));
            return result;
        }
        result.kind = Kind::Current;
    } else {
        result.kind = Kind::Older;
    }
    return result;
}

std::string StoreSchema::Upgrade(sqlite3* db) {
    std::string error;
    // IMMEDIATE takes the write lock first, so the version read below cannot change under us.
    if (Exec(db, "BEGIN IMMEDIATE", error) != SQLITE_OK) return error;
    auto fail = [&](std::string message) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return message;
    };

    int version = 0, applicationId = 0;
    if (QueryInt(db, "PRAGMA user_version", version) != SQLITE_OK ||
        QueryInt(db, "PRAGMA application_id", applicationId) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    if (version > kVersion)
        return fail(fmt::format("store version {}, this build reads up to {}", version, kVersion));
    if (version == kVersion && applicationId == kApplicationId) return fail("");  // nothing to do

    for (int step = version; step < kVersion; ++step) {
        if (Exec(db, kSteps[static_cast<size_t>(step)], error) != SQLITE_OK)
            return fail(fmt::format("upgrading the store from version {}: {}", step, error));
    }
    // Both numbers are constants of this build, not outside input.
    const std::string stamp =
        fmt::format("PRAGMA user_version = {}; PRAGMA application_id = {};", kVersion, kApplicationId);
    if (Exec(db, stamp.c_str(), error) != SQLITE_OK) return fail(error);
    if (Exec(db, "COMMIT", error) != SQLITE_OK) return fail(error);
    return "";
}

}  // namespace forge
