#include "engine/store/SqliteSettingsStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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
    bool damaged; // not a database or corrupt, as opposed to e.g. not writable
    std::string what;
};

Failure lastFailure(sqlite3* db) {
    int code = sqlite3_errcode(db);
    return {code == SQLITE_CORRUPT || code == SQLITE_NOTADB, sqlite3_errmsg(db)};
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

std::optional<Failure> openDatabase(const fs::path& file, int flags, DbPtr& db) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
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
    if (verdict != "ok") return Failure{true, "failed its integrity check: " + verdict};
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

// What can still be read from a file this run will not write to.
std::map<std::string, int> readSnapshot(const fs::path& file) {
    std::map<std::string, int> values;
    DbPtr db;
    if (!openDatabase(file, SQLITE_OPEN_READONLY, db)) loadRows(db.get(), file, values);
    return values;
}

std::unique_ptr<SettingsStore> inMemory(const fs::path& file, const std::string& problem) {
    Log::get().error(describe(file) + " " + problem + kMemoryOnly);
    return std::make_unique<MemorySettingsStore>(readSnapshot(file));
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
    std::optional<std::string> acquire(const fs::path& lockFile) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
        int error = errno;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) return "is in use by another running copy of the game";
        return "cannot be locked (lock file '" + lockFile.string() + "': " + std::strerror(error) +
               ")";
    }

private:
    int fd_ = -1;
};

} // namespace

struct SqliteSettingsStore::Connection {
    fs::path file;
    FileLock lock;
    // Declared after the lock and before the statements so that the statements
    // are finalized first and the database is closed before the lock is freed.
    DbPtr db;
    StatementPtr upsert;
    StatementPtr remove;

    std::optional<Failure> connect(std::map<std::string, int>& values) {
        if (auto failure = openDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db)) {
            return failure;
        }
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
        return loadRows(db.get(), file, values);
    }

    void disconnect() {
        upsert.reset();
        remove.reset();
        db.reset();
    }

    // Runs one bound autocommit statement. A failure is only logged: the store
    // still applies the change in memory, so the run goes on without it on disk.
    void commit(sqlite3_stmt* statement, const char* action, std::string_view key) {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            Log::get().error(describe(file) + ": could not " + action + " key '" +
                             std::string(key) + "': " + sqlite3_errmsg(db.get()) +
                             "; the change is kept in memory for this run");
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement); // the key was bound without a copy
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
        if (auto problem = connection->lock.acquire(file.string() + ".lock")) {
            return inMemory(file, *problem);
        }

        std::map<std::string, int> values;
        auto failure = connection->connect(values);
        if (failure && failure->damaged) {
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

SqliteSettingsStore::~SqliteSettingsStore() = default;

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
    sqlite3_stmt* upsert = connection_->upsert.get();
    bindKey(upsert, key);
    sqlite3_bind_int(upsert, 2, value);
    connection_->commit(upsert, "save", key);
    values_.setInt(key, value);
}

void SqliteSettingsStore::deleteKey(std::string_view key) {
    sqlite3_stmt* remove = connection_->remove.get();
    bindKey(remove, key);
    connection_->commit(remove, "delete", key);
    values_.deleteKey(key);
}

} // namespace gyrix
