/*
 * Runs one set of behaviour tests against both the in-memory and the SQLite settings store, then
 * tests what only a file can do: persist, survive a kill, be damaged, be tampered with or be
 * locked. Helpers reach the file by plain byte access or through their own SQLite connection, so
 * the file is checked or altered independently of the store. A store holds its file until it is
 * destroyed, so tests close one, by scope, reset() or a temporary, before reopening the path to
 * see what was saved. LogCapture collects the messages by which the store reports trouble.
 */
#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/store/SqliteSettingsStore.h"

#include <climits>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gyrix {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// A file that cannot be opened gives an empty string instead of an error, so a missing file shows
// up in a comparison as a mismatch with non-empty bytes.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces existing content. The stream is a temporary, so it is flushed and closed before the
// function returns and the bytes are there for the next open.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on the file behind the store's back, as a tampering user would.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper only, which is why the helper must return void; the
    // calling test carries on with the failure recorded.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Files in `dir` that a damaged settings.db was moved to (companions excluded).
std::vector<fs::path> movedAside(const fs::path& dir) {
    // regex_match needs the whole name to fit: eight digits, T, six digits, Z. A companion with
    // "-wal" after the Z therefore does not match.
    static const std::regex name(R"(settings\.db\.corrupt-\d{8}T\d{6}Z)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
}

// Keys chosen to trip up a store that splices keys into SQL or mishandles text.
const std::map<std::string, int> kSample = {
    {"audio.volume", 80},
    {"a'); DROP TABLE settings;--", 1},
    {"\"quoted\" key", -1},
    {"", 5},
    {"level.\xC3\xA9t\xC3\xA9", 12},
    {"min", INT_MIN},
    {"max", INT_MAX},
    {"zero", 0},
};

void fill(SettingsStore& store, const std::map<std::string, int>& values) {
    for (const auto& [key, value] : values)
        store.setInt(key, value);
}

// Adapts the in-memory store to the Kind::make(path) form the typed fixture calls; the path is
// ignored.
struct MemoryStore {
    static std::unique_ptr<SettingsStore> make(const fs::path&) {
        return std::make_unique<MemorySettingsStore>();
    }
};

struct SqliteStore {
    static std::unique_ptr<SettingsStore> make(const fs::path& file) {
        return SqliteSettingsStore::open(file);
    }
};

// Each test body is compiled once per Kind. The order of the members matters: the initializer of
// `store` uses `dir`, and since members are destroyed in reverse, the store is closed before the
// folder object goes.
template <class Kind> class SettingsStoreContract : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<SettingsStore> store = Kind::make(dir.path() / "settings.db");
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(SettingsStoreContract, StoreKinds);

TYPED_TEST(SettingsStoreContract, ReadsBackWhatWasWritten) {
    // The fixture is a template, so its members are dependent names and must be reached through
    // `this->`.
    SettingsStore& store = *this->store;
    fill(store, kSample);
    for (const auto& [key, value] : kSample) {
        EXPECT_TRUE(store.hasKey(key)) << key;
        // 42 is not a value in kSample, so a lost key that falls back to the default cannot pass
        // by chance.
        EXPECT_EQ(store.getInt(key, 42), value) << key;
    }
    // Comparing the whole map also catches keys that were added or altered on the way, which the
    // lookups above would miss.
    EXPECT_EQ(store.all(), kSample);
}

TYPED_TEST(SettingsStoreContract, MissingKeyGivesDefault) {
    SettingsStore& store = *this->store;
    store.setInt("present", 1);
    EXPECT_FALSE(store.hasKey("absent"));
    EXPECT_EQ(store.getInt("absent", 42), 42);
    EXPECT_EQ(store.getInt("presen", -7), -7); // a prefix is a different key
}

TYPED_TEST(SettingsStoreContract, OverwriteReplacesValue) {
    SettingsStore& store = *this->store;
    store.setInt("coins", 10);
    store.setInt("coins", 25);
    EXPECT_EQ(store.getInt("coins", 0), 25);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // in the template list and the braces.
    EXPECT_EQ(store.all(), (std::map<std::string, int>{{"coins", 25}}));
}

TYPED_TEST(SettingsStoreContract, DeleteRemovesOnlyThatKey) {
    SettingsStore& store = *this->store;
    fill(store, kSample);
    store.deleteKey("a'); DROP TABLE settings;--");
    store.deleteKey("never.set"); // deleting a missing key is harmless
    // The full expected map shows that the delete touched one row and that deleting the unknown
    // key did not create it.
    auto expected = kSample;
    expected.erase("a'); DROP TABLE settings;--");
    EXPECT_FALSE(store.hasKey("a'); DROP TABLE settings;--"));
    EXPECT_EQ(store.getInt("a'); DROP TABLE settings;--", 3), 3);
    EXPECT_EQ(store.all(), expected);
}

class SqliteSettingsStoreTest : public ::testing::Test {
protected:
    // Built from `file` at each call, so it follows a test that points `file` somewhere else.
    std::string named() const { return "Settings file '" + file.string() + "'"; }

    TempDir dir;
    fs::path file = dir.path() / "settings.db";
};

TEST_F(SqliteSettingsStoreTest, ValuesPersistAcrossOpens) {
    LogCapture cap;
    {
        // The store lives in this block so that it is closed before the file is opened again; a
        // second store on a file still in use would work in memory only.
        auto store = SqliteSettingsStore::open(file);
        fill(*store, kSample);
        store->setInt("zero", 9);
        store->deleteKey("audio.volume");
    }
    auto expected = kSample;
    // An overwrite and a delete must reach the file as well as the first inserts.
    expected["zero"] = 9;
    expected.erase("audio.volume");
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(), expected);
    EXPECT_FALSE(cap.contains("Settings file")) << "no problem should have been reported";
}

TEST_F(SqliteSettingsStoreTest, CreatesMissingFolders) {
    file = dir.path() / "profiles" / "player1" / "settings.db";
    // The temporary store is destroyed at the end of this statement, which frees the file for the
    // open on the next line.
    SqliteSettingsStore::open(file)->setInt("k", 1);
    EXPECT_EQ(SqliteSettingsStore::open(file)->getInt("k", 0), 1);
}

// The child reports the index of each write through a pipe once setInt has returned. The parent
// kills it in mid-run and then expects each reported key in the file.
TEST_F(SqliteSettingsStoreTest, EveryAcknowledgedWriteSurvivesKill) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        // Opened after the fork because an SQLite connection must not be carried from a parent
        // into its child.
        auto store = SqliteSettingsStore::open(file);
        // The count is just an upper bound; the parent is expected to kill the child long before,
        // and the check on the exit status fails if the loop ever finishes.
        for (int i = 0; i < 1'000'000; ++i) {
            store->setInt("key." + std::to_string(i), i);
            // A write this small to a pipe is atomic, so the parent never sees half an index.
            // _exit runs no destructors, so even this way out does not close the store tidily.
            if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(acks[1]);
    // Stays -1 if nothing was acknowledged, and the checking loop at the end then has no key to
    // check.
    int acked = -1;
    int index;
    // Stops once index 300 arrives, which means 301 acknowledged writes. The parent has closed its
    // own write end, so a read returns 0 when the child is gone instead of blocking forever.
    while (acked < 300 && ::read(acks[0], &index, sizeof index) == sizeof index)
        acked = index;
    ::kill(child, SIGKILL);
    // Acknowledgements sent before the kill are still in the pipe.
    while (::read(acks[0], &index, sizeof index) == sizeof index)
        acked = index;
    ::close(acks[0]);
    int status = 0;
    // The child must be gone before the store is opened below, since a living one would still have
    // the file in use.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early";

    auto store = SqliteSettingsStore::open(file);
    // Keys beyond `acked` may exist too, written but not yet reported at the kill; they are not
    // checked.
    for (int i = 0; i <= acked; ++i)
        ASSERT_EQ(store->getInt("key." + std::to_string(i), -1), i);
}

// One way to ruin a settings file: `apply` leaves a damaged file at the given path, and `name`
// becomes the last part of the test's name, so it must be alphanumeric.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& file);
};

// Found by GoogleTest through argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// Writes 300 lines of 47 bytes, 14,100 bytes in all, so the file is not empty and does not start
// with an SQLite header.
void writeGarbage(const fs::path& file) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "these are not the settings you are looking for\n";
    writeBytes(file, text);
}

// SQLite would replay a journal left beside the file into the fresh store.
void writeGarbageWithJournal(const fs::path& file) {
    writeGarbage(file);
    writeBytes(file.string() + "-wal", "a journal that belongs to the damaged file");
}

// The store is closed on return. Closing the last connection moves the write-ahead log into the
// main file, so callers can damage that file directly.
void writeRows(const fs::path& file, int count) {
    auto store = SqliteSettingsStore::open(file);
    for (int i = 0; i < count; ++i)
        store->setInt("progress.level." + std::to_string(i), i);
}

// 3000 rows spread over many pages, so the cut drops pages that the database header still counts.
void truncateDatabase(const fs::path& file) {
    writeRows(file, 3000);
    fs::resize_file(file, fs::file_size(file) / 2);
}

// Gives -1 when no row comes back. A failed prepare leaves `statement` null, and stepping that
// does not return SQLITE_ROW, so it ends in -1 too.
int queryInt(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Reading every row still works; only the integrity check sees the damage.
void scribbleOverKeyIndex(const fs::path& file) {
    writeRows(file, 200);
    int page = queryInt(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index'");
    int pageSize = queryInt(file, "PRAGMA page_size");
    // Catches the -1 of a failed lookup before it turns into a negative file offset.
    ASSERT_GT(page, 0);
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file.
    std::fstream data(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages starts at 2 * 4096 =
    // 8192.
    data.seekp(std::streamoff(page - 1) * pageSize);
    data << std::string(pageSize, '\xA5');
}

class DamagedFileTest : public SqliteSettingsStoreTest,
                        public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndReplacedByFreshStore) {
    GetParam().apply(file);
    std::map<std::string, std::string> damagedBytes; // by suffix: the file and its journals
    for (const char* suffix : {"", "-wal"}) {
        if (fs::exists(file.string() + suffix))
            damagedBytes[suffix] = readBytes(file.string() + suffix);
    }

    // Starts after the damage is done, so messages from the store that built the file are not
    // counted.
    LogCapture cap;
    auto store = SqliteSettingsStore::open(file);
    EXPECT_EQ(cap.count(named() + " is damaged"), 1u);
    EXPECT_TRUE(store->all().empty());

    auto aside = movedAside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(cap.contains("moved it to '" + aside[0].string() + "'"));
    // The journal must have moved along under the same new name plus its suffix, with its bytes
    // unchanged.
    for (const auto& [suffix, bytes] : damagedBytes) {
        EXPECT_EQ(readBytes(aside[0].string() + suffix), bytes) << "kept intact: " << suffix;
    }

    store->setInt("after", 1);
    // Closes the store so that the reopen below reads the file, and the cleared log then holds
    // messages of that reopen alone.
    store.reset();
    cap.clear();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(), (std::map<std::string, int>{{"after", 1}}));
    EXPECT_FALSE(cap.contains("Settings file")) << "the fresh store should open cleanly";
}

INSTANTIATE_TEST_SUITE_P(Settings, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", writeGarbage},
                                           Damage{"GarbageWithJournal", writeGarbageWithJournal},
                                           Damage{"Truncated", truncateDatabase},
                                           Damage{"ScribbledIndex", scribbleOverKeyIndex}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteSettingsStoreTest, TamperedRowsAreClampedOrSkippedAndTheRestKept) {
    // `sqlValue` is pasted into the SQL as it stands, so it can be of a type the store never
    // writes. `readBack` is empty where the row must be skipped, and `logged` is part of the
    // expected message.
    struct Row {
        const char* key;
        const char* sqlValue;
        std::optional<int> readBack;
        const char* logged;
    };
    const Row rows[] = {
        {"big", "1099511627776", INT_MAX, "'big' holds 1099511627776"},
        {"small", "-1099511627776", INT_MIN, "'small' holds -1099511627776"},
        {"text", "'abc'", std::nullopt, "skipped key 'text'"},
        {"real", "1.5", std::nullopt, "skipped key 'real'"},
        {nullptr, "3", std::nullopt, "skipped a row with no key"},
    };
    // Creates the table that the raw inserts need, plus one good row that must outlast the bad
    // ones.
    SqliteSettingsStore::open(file)->setInt("good", 7);
    for (const Row& row : rows) {
        // Gives 'big' in quotes for a named key and a bare NULL otherwise, so the first row
        // becomes VALUES('big', 1099511627776).
        std::string key = row.key ? std::string("'") + row.key + "'" : "NULL";
        rawExec(file, "INSERT INTO settings VALUES(" + key + ", " + row.sqlValue + ")");
    }

    LogCapture cap;
    auto store = SqliteSettingsStore::open(file);
    EXPECT_EQ(store->getInt("good", 0), 7);
    for (const Row& row : rows) {
        EXPECT_TRUE(cap.contains(row.logged)) << row.logged;
        // A row without a key cannot be looked up, so its log message is the only thing to check.
        if (!row.key) continue;
        EXPECT_EQ(store->hasKey(row.key), row.readBack.has_value()) << row.key;
        // For a skipped row both sides are 0, the default passed in; for "big" both are INT_MAX.
        EXPECT_EQ(store->getInt(row.key, 0), row.readBack.value_or(0)) << row.key;
    }
    EXPECT_TRUE(movedAside(dir.path()).empty()) << "a readable file must stay in place";
}

TEST_F(SqliteSettingsStoreTest, SecondCopyWorksInMemoryAndLeavesFirstAlone) {
    auto first = SqliteSettingsStore::open(file);
    first->setInt("shared", 1);

    LogCapture cap;
    auto second = SqliteSettingsStore::open(file);
    EXPECT_TRUE(cap.contains(named() + " is in use by another running copy"));
    EXPECT_TRUE(cap.contains("kept in memory only"));
    EXPECT_EQ(second->getInt("shared", 0), 1) << "seeded from the file";
    second->setInt("shared", 2);
    second->setInt("mine", 3);
    EXPECT_EQ(second->getInt("shared", 0), 2);
    EXPECT_EQ(second->getInt("mine", 0), 3);

    // The second store has set "shared" to 2 by now, but that must not reach the first.
    EXPECT_EQ(first->all(), (std::map<std::string, int>{{"shared", 1}}));
    // The first store must still save after a second one has come up beside it.
    first->setInt("later", 4);
    second.reset();
    first.reset();

    cap.clear();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(),
              (std::map<std::string, int>{{"shared", 1}, {"later", 4}}));
    EXPECT_FALSE(cap.contains("in use")) << "the lock goes with the store";
}

TEST_F(SqliteSettingsStoreTest, FailedWriteIsLoggedAndSavedWithTheNextOne) {
    auto store = SqliteSettingsStore::open(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An open exclusive transaction on another connection makes the store's own write fail with
    // "database is locked".
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture cap;
    store->setInt("blocked", 5);
    EXPECT_TRUE(cap.contains(named() + ": could not save key 'blocked': database is locked"));
    EXPECT_EQ(store->getInt("blocked", 0), 5);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Saving an unrelated key must carry the pending "blocked" along, which the reopen at the end
    // confirms.
    store->setInt("unblocked", 6);
    EXPECT_TRUE(cap.contains(named() + ": saving works again"));
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(),
              (std::map<std::string, int>{{"blocked", 5}, {"unblocked", 6}}));
}

// Storing the value a key already has needs no write: it goes through while
// another connection holds the file, where a change cannot.
TEST_F(SqliteSettingsStoreTest, AnUnchangedValueIsNotWrittenAgain) {
    auto store = SqliteSettingsStore::open(file);
    store->setInt("kept", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture cap;
    // The lock is held, so an attempted write would be logged, as the one for 4 is below; silence
    // means none was tried.
    store->setInt("kept", 3);
    EXPECT_FALSE(cap.contains("could not save"));
    store->setInt("kept", 4);
    EXPECT_TRUE(cap.contains(named() + ": could not save key 'kept': database is locked"));
    EXPECT_EQ(store->getInt("kept", 0), 4);
    // Back to the value on file while the change is still unsaved: the file
    // must end with it, not with the change.
    store->setInt("kept", 3);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(), (std::map<std::string, int>{{"kept", 3}}));
}

TEST_F(SqliteSettingsStoreTest, UnusableLocationFallsBackToMemory) {
    // A plain file stands where a folder is needed, so creating the path fails whatever the user's
    // rights.
    writeBytes(dir.path() / "not-a-folder", "x");
    file = dir.path() / "not-a-folder" / "settings.db";

    LogCapture cap;
    auto store = SqliteSettingsStore::open(file);
    EXPECT_TRUE(cap.contains(named() + " cannot be created"));
    EXPECT_TRUE(cap.contains("kept in memory only"));
    store->setInt("k", 1);
    EXPECT_EQ(store->getInt("k", 0), 1);
}

} // namespace
} // namespace gyrix
