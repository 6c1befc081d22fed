#include "engine/store/KeyValueStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/StoreSchema.h"

namespace forge {

namespace {

constexpr const char* kMemoryPath = ":memory:";
// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// A value's type as stored in the `type` column: the index of the alternative in StoredValue.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// Equal values need no write. Floats compare by bits so that -0.0 replaces 0.0 and a NaN is
// not rewritten over and over.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

bool Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Renames a file that is not a valid store, and its companions, to <name>.corrupt-<time>[-n],
// keeping the companion suffixes so the moved copy still opens as it was. Nothing is deleted or
// overwritten. Returns the new name, or "" with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = ".corrupt-" + TimeStamp();
    std::filesystem::path target;
    for (int attempt = 1;; ++attempt) {
        target = WithSuffix(file, attempt == 1 ? base : fmt::format("{}-{}", base, attempt));
        bool taken = Exists(target);
        for (const char* companion : kCompanions) taken = taken || Exists(WithSuffix(target, companion));
        if (!taken) break;
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = fmt::format("could not move {} aside to {}: {}", file.string(), target.string(), ec.message());
        return {};
    }
    for (const char* companion : kCompanions) {
        const std::filesystem::path from = WithSuffix(file, companion);
        if (!Exists(from)) continue;
        std::filesystem::rename(from, WithSuffix(target, companion), ec);
        if (ec) {
            // Left in place, a stale journal or WAL would be replayed into the fresh store.
            error = fmt::format("moved {} aside to {} but could not move {}: {}", file.string(), target.string(),
                                from.string(), ec.message());
            return {};
        }
    }
    return target;
}

// Why `file` must not be opened as a store, or "" for a regular file (or a link to one) or a
// missing path. Asked before anything opens it: opening a FIFO blocks until a writer comes.
std::string NotARegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    switch (status.type()) {
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::not_found: return "";
        case std::filesystem::file_type::directory: return "it is a folder";
        case std::filesystem::file_type::fifo: return "it is a FIFO, not a regular file";
        case std::filesystem::file_type::socket: return "it is a socket, not a regular file";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "it is a device, not a regular file";
        default: return ec ? ec.message() : "it is not a regular file";
    }
}

KeyValueStore::OpenResult Refusal(const std::filesystem::path& file, std::string_view why) {
    KeyValueStore::OpenResult result;
    result.refused = true;
    result.error = fmt::format("Cannot use {} for saved values: {}. The file was left unchanged.", file.string(), why);
    return result;
}

// SQLite's code for the last failure, as SQLITE_FULL when the system said the disk or the
// user's quota is full: SQLite reports some of those writes (of the WAL index, of a journal)
// only as an I/O error.
int FailureCode(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int error = sqlite3_system_errno(db);
    if ((code & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EFBIG || error == EDQUOT)) return SQLITE_FULL;
    return code;
}

// Takes away a store file that this open created and could not finish, with its companions,
// so a failed start leaves nothing half-made behind.
void RemoveCreated(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    for (const char* companion : kCompanions) std::filesystem::remove(WithSuffix(file, companion), ec);
}

void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
    const char* data = text.data() ? text.data() : "";
    sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs a prepared statement that returns no rows and makes it ready for the next use.
bool StepOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

// Runs a PRAGMA that answers with one text; returns SQLite's result code.
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out = text ? text : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

}  // namespace

std::string_view StoredEntry::TypeName() const {
    switch (value.index()) {
        case kInt: return "int";
        case kFloat: return "float";
        default: return "string";
    }
}

std::string StoredEntry::ValueText() const {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        std::array<char, 32> text{};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), *f).ptr;
        return std::string(text.data(), end);
    }
    return std::get<std::string>(value);
}

void KeyValueStore::DatabaseCloser::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

KeyValueStore::KeyValueStore(std::filesystem::path path_, Database db_) : path(std::move(path_)), db(std::move(db_)) {}

KeyValueStore::OpenResult KeyValueStore::Open(const std::filesystem::path& file, OpenOptions options) {
    OpenResult result;
    if (file == kMemoryPath) {
        result.store = OpenInMemory();
        if (!result.store) result.error = "could not create an in-memory store";
        return result;
    }
    if (std::string problem = NotARegularFile(file); !problem.empty()) return Refusal(file, problem);

    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            result.error = fmt::format("Cannot create the folder for saved values {}: {}",
                                       file.parent_path().string(), ec.message());
            return result;
        }
    }

    // A store already at this version is not written to while opening, so a read-only file
    // still opens and its values can be played with (writes then fail and are reported).
    bool needsUpgrade = true;
    const bool existed = Exists(file);
    if (existed) {
        const StoreSchema::Inspection found = StoreSchema::Inspect(file);
        switch (found.kind) {
            case StoreSchema::Kind::Current: needsUpgrade = false; break;
            case StoreSchema::Kind::Empty:
            case StoreSchema::Kind::Older: break;
            case StoreSchema::Kind::Newer:
                return Refusal(file, fmt::format("it was written by a newer version of the game ({}); update the "
                                                 "game or choose another save file",
                                                 found.detail));
            case StoreSchema::Kind::Unreadable:
                result.error = fmt::format("Cannot read the saved values in {}: {}", file.string(), found.detail);
                return result;
            case StoreSchema::Kind::Foreign:
            case StoreSchema::Kind::Damaged: {
                // Only what is surely ours may be moved: a file the user named may be anything
                // of theirs (a document, another program's database).
                if (!options.inOwnFolder && !found.ours)
                    return Refusal(file, fmt::format("it is not a saved-values store of this game ({})", found.detail));
                std::string error;
                const std::filesystem::path moved = MoveAside(file, error);
                if (moved.empty()) {
                    result.error = fmt::format("{} is not a valid saved-values store ({}), and {}", file.string(),
                                               found.detail, error);
                    return result;
                }
                LogError(fmt::format("{} is not a valid saved-values store ({}); moved it to {} and started "
                                     "a fresh store",
                                     file.string(), found.detail, moved.string()));
                break;
            }
        }
    }

    int code = SQLITE_OK;
    const bool created = !Exists(file);
    result = Connect(file, Access::Write, needsUpgrade, code);
    const int primary = code & 0xff;
    if (!result && created) RemoveCreated(file);
    if (!result && primary == SQLITE_FULL) {
        result.error = fmt::format("Cannot {} the saved values in {}: the disk is full",
                                   existed ? "write" : "create", file.string());
        return result;
    }
    if (result || needsUpgrade || (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN && primary != SQLITE_PERM))
        return result;
    // The file or its folder cannot be written (permissions, a read-only medium): the game can
    // still be played with the saved values, and says once that changes will not be kept.
    const int writeCode = code;
    for (Access access : {Access::Read, Access::ReadImmutable}) {
        // The unchanging view would miss what a -wal beside the file holds.
        if (access == Access::ReadImmutable && Exists(WithSuffix(file, "-wal"))) continue;
        OpenResult readOnly = Connect(file, access, false, code);
        if (!readOnly) continue;
        readOnly.store->failing = true;
        LogError(fmt::format("The saved values in {} can only be read ({}); changes are kept in memory and not "
                             "saved",
                             file.string(), sqlite3_errstr(writeCode)));
        return readOnly;
    }
    return result;
}

KeyValueStore::OpenResult KeyValueStore::OpenToRead(const std::filesystem::path& file) {
    OpenResult result;
    if (!Exists(file)) return result;
    if (std::string problem = NotARegularFile(file); !problem.empty()) return Refusal(file, problem);
    const StoreSchema::Inspection found = StoreSchema::Inspect(file);
    switch (found.kind) {
        case StoreSchema::Kind::Current: break;
        case StoreSchema::Kind::Empty: return Refusal(file, "it is empty, not yet a saved-values store");
        case StoreSchema::Kind::Older:
            return Refusal(file, fmt::format("it is a store of an older version ({}); playing once brings it up "
                                             "to date",
                                             found.version));
        case StoreSchema::Kind::Newer:
            return Refusal(file, fmt::format("it was written by a newer version of the game ({})", found.detail));
        case StoreSchema::Kind::Foreign:
        case StoreSchema::Kind::Damaged:
            return Refusal(file, fmt::format("it is not a valid saved-values store ({})", found.detail));
        case StoreSchema::Kind::Unreadable:
            result.error = fmt::format("Cannot read the saved values in {}: {}", file.string(), found.detail);
            return result;
    }
    int code = SQLITE_OK;
    // With a -wal beside it the game is running or stopped without closing: read what it holds
    // too. Otherwise take the file as unchanging, which needs nothing created beside it.
    const Access access = Exists(WithSuffix(file, "-wal")) ? Access::Read : Access::ReadImmutable;
    result = Connect(file, access, false, code);
    if (result) result.store->failing = true;  // nothing it is asked to change reaches the file
    return result;
}

KeyValueStore::OpenResult KeyValueStore::Connect(const std::filesystem::path& file, Access access, bool upgrade,
                                                 int& code) {
    OpenResult result;
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    std::string name = file.string();
    switch (access) {
        case Access::Write: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case Access::Read: flags |= SQLITE_OPEN_READONLY; break;
        case Access::ReadImmutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = StoreSchema::ImmutableUri(file);
            break;
    }
    sqlite3* raw = nullptr;
    code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (code != SQLITE_OK) {
        result.error = fmt::format("Cannot open the saved values in {}: {}", file.string(),
                                   db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code));
        return result;
    }
    // A second copy of the game may hold the write lock for a moment; wait that long, no more,
    // since a Set waits on it during play.
    sqlite3_busy_timeout(db.get(), 50);
    if (access == Access::Write) {
        // WAL with synchronous=NORMAL: a commit is in the OS before Set returns (survives the
        // process being killed), and fsyncs at checkpoints keep the file consistent on power loss.
        std::string mode;
        if (PragmaText(db.get(), "PRAGMA journal_mode = WAL", mode) != SQLITE_OK) {
            // Reading the file failed; the steps below fail the same way and say why.
        } else if (mode == "wal") {
            sqlite3_exec(db.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        } else {
            // Some file systems cannot share memory for WAL. A rollback journal needs FULL to stay
            // consistent on power loss.
            sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            LogWarning(fmt::format("Saved values in {} use a rollback journal: WAL is not available there",
                                   file.string()));
        }
    }

    if (std::string error = upgrade ? StoreSchema::Upgrade(db.get()) : ""; !error.empty()) {
        code = FailureCode(db.get());
        result.error = fmt::format("Cannot prepare the saved values in {}: {}", file.string(), error);
        return result;
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, std::move(db)));
    if (std::string error = store->Load(); !error.empty()) {
        code = FailureCode(store->db.get());
        result.error = fmt::format("Cannot read the saved values in {}: {}", file.string(), error);
        return result;
    }
    code = SQLITE_OK;
    result.store = std::move(store);
    return result;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(kMemoryPath, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return nullptr;
    if (!StoreSchema::Upgrade(db.get()).empty()) return nullptr;
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(kMemoryPath, std::move(db)));
    if (!store->Load().empty()) return nullptr;
    return store;
}

std::filesystem::path KeyValueStore::DefaultFolder(std::string_view app) {
    std::filesystem::path base;
    // XDG says a relative XDG_DATA_HOME is invalid and is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        base = std::filesystem::path(home ? home : ".") / ".local" / "share";
    }
    return base / std::string(app);
}

std::filesystem::path KeyValueStore::DefaultPath(std::string_view app, std::string_view game) {
    return DefaultFolder(app) / (std::string(game) + ".db");
}

KeyValueStore::~KeyValueStore() {
    // A store that could only be read and was not asked to change has nothing to report.
    if (!failing || UnsavedCount() == 0) return;
    if (FlushUnsaved()) {
        ReportWriteRecovered();
    } else {
        const size_t unsaved = UnsavedCount();
        LogError(fmt::format("Closing the saved values in {} with {} change{} that could not be written",
                             path.string(), unsaved, unsaved == 1 ? "" : "s"));
    }
}

std::string KeyValueStore::Load() {
    auto prepare = [&](const char* sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    };
    if (!prepare("INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 upsert) ||
        !prepare("DELETE FROM kv WHERE key = ?1", remove) || !prepare("DELETE FROM kv", removeAll))
        return sqlite3_errmsg(db.get());

    Statement rows;
    if (!prepare("SELECT key, type, value FROM kv", rows)) return sqlite3_errmsg(db.get());
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        StoredValue value;
        switch (sqlite3_column_int(row, 1)) {
            case kInt: value = sqlite3_column_int(row, 2); break;
            case kFloat:
                value = sqlite3_column_type(row, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                   : static_cast<float>(sqlite3_column_double(row, 2));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            }
        }
        values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db.get());
    return "";
}

const StoredValue* KeyValueStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const StoredValue* value = Find(key);
    const int* out = value ? std::get_if<int>(value) : nullptr;
    return out ? *out : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const StoredValue* value = Find(key);
    const float* out = value ? std::get_if<float>(value) : nullptr;
    return out ? *out : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const StoredValue* value = Find(key);
    const std::string* out = value ? std::get_if<std::string>(value) : nullptr;
    return out ? *out : std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void KeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void KeyValueStore::Set(std::string_view key, StoredValue value) {
    if (auto it = values.find(key); it != values.end()) {
        // The file already holds it, or holds it as soon as the unsaved changes get through.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    Persist(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return;  // not in memory, so not in the file either (or about to leave it)
    values.erase(it);
    Persist(key);
}

void KeyValueStore::DeleteAll() {
    values.clear();
    unsavedKeys.clear();
    if (!failing) {
        if (StepOnce(removeAll.get())) return;
        unsavedClear = true;
        ReportWriteFailure();
        return;
    }
    unsavedClear = true;
    if (FlushUnsaved()) ReportWriteRecovered();
}

void KeyValueStore::Persist(std::string_view key) {
    if (!failing) {
        if (WriteKey(key)) return;
        unsavedKeys.emplace(key);
        ReportWriteFailure();
        return;
    }
    // Earlier changes are waiting: write them together with this one, or keep them all.
    unsavedKeys.emplace(key);
    if (FlushUnsaved()) ReportWriteRecovered();
}

bool KeyValueStore::WriteKey(std::string_view key) {
    const StoredValue* value = Find(key);
    if (!value) {
        Bind(remove.get(), 1, key);
        return StepOnce(remove.get());
    }
    sqlite3_stmt* statement = upsert.get();
    Bind(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
    if (const int* i = std::get_if<int>(value)) {
        sqlite3_bind_int(statement, 3, *i);
    } else if (const float* f = std::get_if<float>(value)) {
        sqlite3_bind_double(statement, 3, static_cast<double>(*f));
    } else {
        Bind(statement, 3, std::get<std::string>(*value));
    }
    return StepOnce(statement);
}

bool KeyValueStore::FlushUnsaved() {
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = !unsavedClear || StepOnce(removeAll.get());
    for (auto it = unsavedKeys.begin(); ok && it != unsavedKeys.end(); ++it) ok = WriteKey(*it);
    if (ok) ok = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // An I/O error may already have rolled the transaction back; otherwise end it here.
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    unsavedKeys.clear();
    unsavedClear = false;
    return true;
}

void KeyValueStore::ReportWriteFailure() {
    if (failing) return;
    failing = true;
    LogError(fmt::format("Could not write the saved values to {} ({}); changes are kept in memory and written "
                         "when writing works again",
                         path.string(), sqlite3_errmsg(db.get())));
}

void KeyValueStore::ReportWriteRecovered() {
    if (!failing) return;
    failing = false;
    Log(fmt::format("Saved values are written to {} again", path.string()));
}

std::vector<StoredEntry> KeyValueStore::Entries() const {
    std::vector<StoredEntry> out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.push_back({key, value});
    std::sort(out.begin(), out.end(), [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
    return out;
}

}  // namespace forge
