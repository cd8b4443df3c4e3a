#include "engine/store/SqliteSettingsStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace gyrix {

namespace fs = std::filesystem;

namespace {

// WAL with synchronous=NORMAL makes a commit one write() into the WAL with no
// fsync. The commit then survives the game being killed, since the kernel
// already has the data; only an OS crash or power cut can drop the last few.
// That is the durability settings need, at tens of microseconds per write.
constexpr const char* kSetupSql = "PRAGMA journal_mode=WAL;"
                                  "PRAGMA synchronous=NORMAL;"
                                  "CREATE TABLE IF NOT EXISTS settings("
                                  "key TEXT PRIMARY KEY, value INTEGER);";
constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectSql = "SELECT key, value FROM settings";
constexpr const char* kMemoryOnly = "; changes in this run are kept in memory only";
constexpr const char* kNotKept =
    ": the saved progress is shown, but changes made in this run will not be kept";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Why a database could not be used.
struct Failure {
    enum class Kind {
        Damaged,  // not a database, or corrupt
        ReadOnly, // the file or its folder cannot be written here
        Other,
    };
    Kind kind;
    std::string what;
};

Failure lastFailure(sqlite3* db) {
    int code = sqlite3_errcode(db);
    Failure::Kind kind = code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Failure::Kind::Damaged
                         : code == SQLITE_READONLY                       ? Failure::Kind::ReadOnly
                                                                         : Failure::Kind::Other;
    return {kind, sqlite3_errmsg(db)};
}

std::string describe(const fs::path& file) {
    return "Settings file '" + file.string() + "'";
}

std::string columnText(sqlite3_stmt* statement, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// An empty view may have no data pointer, which SQLite would bind as NULL.
void bindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
}

std::optional<Failure> openDatabase(const std::string& name, int flags, DbPtr& db) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return lastFailure(raw);
    return std::nullopt;
}

std::optional<Failure> prepare(sqlite3* db, const char* sql, StatementPtr& statement) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) return lastFailure(db);
    return std::nullopt;
}

std::optional<Failure> quickCheck(sqlite3* db) {
    StatementPtr check;
    if (auto failure = prepare(db, "PRAGMA quick_check", check)) return failure;
    if (sqlite3_step(check.get()) != SQLITE_ROW) return lastFailure(db);
    std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok")
        return Failure{Failure::Kind::Damaged, "failed its integrity check: " + verdict};
    return std::nullopt;
}

// Reads every usable row into `values`. A row that does not hold an integer is
// skipped, not fatal: the rest of the file is still good.
std::optional<Failure> loadRows(sqlite3* db, const fs::path& file,
                                std::map<std::string, int>& values) {
    StatementPtr select;
    if (auto failure = prepare(db, kSelectSql, select)) return failure;
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
            Log::get().error(describe(file) + ": skipped a row with no key");
            continue;
        }
        std::string key = columnText(row, 0);
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            Log::get().error(describe(file) + ": skipped key '" + key +
                             "' because its value is not an integer");
            continue;
        }
        sqlite3_int64 stored = sqlite3_column_int64(row, 1);
        int value = static_cast<int>(std::clamp<sqlite3_int64>(stored, INT_MIN, INT_MAX));
        if (value != stored) {
            Log::get().error(describe(file) + ": key '" + key + "' holds " +
                             std::to_string(stored) + ", outside the integer range; clamped to " +
                             std::to_string(value));
        }
        values[key] = value;
    }
    if (rc != SQLITE_DONE) return lastFailure(db);
    return std::nullopt;
}

// The file as an SQLite URI that opens it immutable: read without locks or the
// WAL index, which SQLite cannot create in a folder it may not write to.
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

std::optional<Failure> readRows(const std::string& name, int flags, const fs::path& file,
                                std::map<std::string, int>& values) {
    values.clear();
    DbPtr db;
    auto failure = openDatabase(name, flags, db);
    if (!failure) failure = loadRows(db.get(), file, values);
    if (failure) values.clear();
    return failure;
}

// What can still be read from a file this run will not write to; the reason
// when nothing can.
std::optional<std::string> readSnapshot(const fs::path& file, std::map<std::string, int>& values) {
    if (!readRows(file.string(), SQLITE_OPEN_READONLY, file, values)) return std::nullopt;
    auto failure =
        readRows(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file, values);
    if (failure) return failure->what;
    return std::nullopt;
}

// A store for this run only, seeded with what the file holds. `consequence`
// completes the logged line after the problem.
std::unique_ptr<SettingsStore> inMemory(const fs::path& file, const std::string& problem,
                                        const char* consequence = kMemoryOnly) {
    std::map<std::string, int> values;
    std::string line = describe(file) + " " + problem + consequence;
    std::error_code ignored;
    if (fs::exists(file, ignored)) {
        if (auto unreadable = readSnapshot(file, values))
            line += "; its saved values cannot be read either (" + *unreadable + ")";
    }
    Log::get().error(line);
    return std::make_unique<MemorySettingsStore>(values);
}

std::string utcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves a damaged file, with any journal left beside it, out of the way so a
// fresh store can take its place. The journals must go too: SQLite would
// otherwise replay them into the fresh file. Throws on failure.
fs::path moveAside(const fs::path& file) {
    std::string base = file.string() + ".corrupt-" + utcTimestamp();
    fs::path aside = base;
    // A second damaged file in the same second must not replace the first.
    for (int n = 2; fs::exists(aside); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside);
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path from = file.string() + companion;
        if (fs::exists(from)) fs::rename(from, aside.string() + companion);
    }
    return aside;
}

// An exclusive advisory lock on a companion file, so that two running copies
// of the game never write the same settings. Released when the object goes.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Returns why the lock could not be taken, phrased to follow the file name.
    std::optional<Failure> acquire(const fs::path& lockFile) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
        int error = errno;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            return Failure{Failure::Kind::Other, "is in use by another running copy of the game"};
        std::string reason = "lock file '" + lockFile.string() + "': " + std::strerror(error);
        if (error == EACCES || error == EPERM || error == EROFS)
            return Failure{Failure::Kind::ReadOnly, reason};
        return Failure{Failure::Kind::Other, "cannot be locked (" + reason + ")"};
    }

private:
    int fd_ = -1;
};

// "key 'a'", or "keys 'a', 'b' and 3 more".
std::string keysOf(const SqliteSettingsStore::PendingChanges& changes) {
    constexpr size_t named = 3;
    std::string text = changes.size() == 1 ? "key " : "keys ";
    size_t n = 0;
    for (auto it = changes.begin(); it != changes.end() && n < named; ++it, ++n)
        text += (n ? ", '" : "'") + it->first + "'";
    if (changes.size() > named) text += " and " + std::to_string(changes.size() - named) + " more";
    return text;
}

} // namespace

struct SqliteSettingsStore::Connection {
    fs::path file;
    FileLock lock;
    // Declared after the lock and before the statements so that the statements
    // are finalized first and the database is closed before the lock is freed.
    DbPtr db;
    StatementPtr upsert;
    StatementPtr remove;
    StatementPtr begin;
    StatementPtr commit;
    StatementPtr rollback;

    std::optional<Failure> connect(std::map<std::string, int>& values) {
        if (auto failure =
                openDatabase(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db)) {
            return failure;
        }
        // SQLite quietly opens a write-protected file for reading only.
        if (sqlite3_db_readonly(db.get(), "main") == 1)
            return Failure{Failure::Kind::ReadOnly, "the file is write-protected"};
        // Until the file is known to be sound, closing must neither checkpoint
        // the WAL into it nor delete the WAL, so a damaged file is kept as found.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (auto failure = quickCheck(db.get())) return failure;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (sqlite3_exec(db.get(), kSetupSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return lastFailure(db.get());
        }
        if (auto failure = prepare(db.get(), kUpsertSql, upsert)) return failure;
        if (auto failure = prepare(db.get(), kDeleteSql, remove)) return failure;
        if (auto failure = prepare(db.get(), "BEGIN IMMEDIATE", begin)) return failure;
        if (auto failure = prepare(db.get(), "COMMIT", commit)) return failure;
        if (auto failure = prepare(db.get(), "ROLLBACK", rollback)) return failure;
        return loadRows(db.get(), file, values);
    }

    void disconnect() {
        upsert.reset();
        remove.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        db.reset();
    }

    // Runs one statement; the error text, empty on success.
    std::string run(sqlite3_stmt* statement) {
        std::string error;
        if (sqlite3_step(statement) != SQLITE_DONE) error = sqlite3_errmsg(db.get());
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement); // keys are bound without a copy
        return error;
    }

    // Writes every change in one SQL transaction, so the file gets all of them
    // or none. The error text, empty on success.
    std::string write(const PendingChanges& changes) {
        std::string error = run(begin.get());
        for (auto it = changes.begin(); error.empty() && it != changes.end(); ++it) {
            sqlite3_stmt* statement = it->second ? upsert.get() : remove.get();
            bindKey(statement, it->first);
            if (it->second) sqlite3_bind_int(statement, 2, *it->second);
            error = run(statement);
        }
        if (error.empty()) error = run(commit.get());
        // A failed commit may already have ended the transaction by itself.
        if (!error.empty() && !sqlite3_get_autocommit(db.get())) run(rollback.get());
        return error;
    }
};

std::unique_ptr<SettingsStore> SqliteSettingsStore::open(const fs::path& file) {
    try {
        std::error_code error;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
        if (error) {
            return inMemory(file, "cannot be created (folder '" + file.parent_path().string() +
                                      "': " + error.message() + ")");
        }
        auto connection = std::make_unique<Connection>();
        connection->file = file;
        auto failure = connection->lock.acquire(file.string() + ".lock");
        if (failure && failure->kind != Failure::Kind::ReadOnly)
            return inMemory(file, failure->what);

        std::map<std::string, int> values;
        if (!failure) failure = connection->connect(values);
        if (failure && failure->kind == Failure::Kind::ReadOnly) {
            return inMemory(file, "is read-only (" + failure->what + ")", kNotKept);
        }
        if (failure && failure->kind == Failure::Kind::Damaged) {
            connection->disconnect();
            values.clear();
            fs::path aside;
            try {
                aside = moveAside(file);
            } catch (const fs::filesystem_error& e) {
                return inMemory(file, "is damaged (" + failure->what +
                                          ") and could not be moved aside: " + e.what());
            }
            Log::get().error(describe(file) + " is damaged (" + failure->what + "); moved it to '" +
                             aside.string() + "' and started with fresh settings");
            failure = connection->connect(values);
        }
        if (failure) return inMemory(file, "cannot be opened (" + failure->what + ")");

        Log::get().info("Settings: loaded " + std::to_string(values.size()) + " values from '" +
                        file.string() + "'");
        return std::unique_ptr<SettingsStore>(
            new SqliteSettingsStore(std::move(connection), values));
    } catch (const std::exception& e) {
        Log::get().error(describe(file) + " cannot be opened (" + e.what() + ")" + kMemoryOnly);
        return std::make_unique<MemorySettingsStore>();
    }
}

SqliteSettingsStore::SqliteSettingsStore(std::unique_ptr<Connection> connection,
                                         const std::map<std::string, int>& values)
    : connection_(std::move(connection)), values_(values) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    save();
    if (!unsaved_.empty()) {
        Log::get().error(describe(connection_->file) + ": " + std::to_string(unsaved_.size()) +
                         " changes of this run could not be saved before closing");
    }
}

int SqliteSettingsStore::getInt(std::string_view key, int defaultValue) const {
    return values_.getInt(key, defaultValue);
}

bool SqliteSettingsStore::hasKey(std::string_view key) const {
    return values_.hasKey(key);
}

std::map<std::string, int> SqliteSettingsStore::all() const {
    return values_.all();
}

void SqliteSettingsStore::setInt(std::string_view key, int value) {
    // The value it already has changes nothing in the file, and a level's
    // start stores several again (the unit on each tile): no write for it.
    if (values_.hasKey(key) && values_.getInt(key, 0) == value) return;
    values_.setInt(key, value);
    unsaved_.insert_or_assign(std::string(key), value);
    if (!inTransaction()) save();
}

void SqliteSettingsStore::deleteKey(std::string_view key) {
    values_.deleteKey(key);
    unsaved_.insert_or_assign(std::string(key), std::nullopt);
    if (!inTransaction()) save();
}

void SqliteSettingsStore::commitTransaction() {
    save();
}

void SqliteSettingsStore::save() {
    if (unsaved_.empty()) return;
    std::string error = connection_->write(unsaved_);
    if (error.empty()) {
        if (failing_) {
            Log::get().info(describe(connection_->file) +
                            ": saving works again; every change of this run is saved");
        }
        failing_ = false;
        unsaved_.clear();
        if (savedObserver_) savedObserver_();
        return;
    }
    // A full disk fails every write: said once, not once per change.
    if (!failing_) {
        Log::get().error(describe(connection_->file) + ": could not save " + keysOf(unsaved_) +
                         ": " + error +
                         "; play goes on, and changes are saved as soon as writing works again");
    }
    failing_ = true;
}

} // namespace gyrix
