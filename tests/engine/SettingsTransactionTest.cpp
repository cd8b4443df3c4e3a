// Transactions of the settings store, and the store when the disk fills up or
// the data folder is read-only.
#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/store/SqliteSettingsStore.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <list>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gyrix {
namespace {

namespace fs = std::filesystem;

using test::TempDir;
using Values = std::map<std::string, int>;

// What another reader finds in the file, behind the store's back.
Values onDisk(const fs::path& file) {
    // Read through a separate read-only connection, so it shows what has been committed and not
    // what a store holds in memory. If the file cannot be opened or has no settings table, the
    // result is empty, just as for an empty table.
    Values values;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &select, nullptr) ==
            SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW)
            values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
                sqlite3_column_int(select, 1);
    }
    // Both calls accept null, so this cleanup also serves the paths where the open or the prepare
    // failed. The statement goes first because a connection with live statements refuses to close.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

// Runs each test on both kinds of store. `dir` comes first because the initializer of `store`
// needs it, and the store is then destroyed before it.
template <class Kind> class TransactionContract : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<SettingsStore> store = Kind::make(dir.path() / "settings.db");
};

struct MemoryKind {
    static std::unique_ptr<SettingsStore> make(const fs::path&) {
        return std::make_unique<MemorySettingsStore>();
    }
};
struct SqliteKind {
    static std::unique_ptr<SettingsStore> make(const fs::path& file) {
        return SqliteSettingsStore::open(file);
    }
};
using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(TransactionContract, Kinds);

TYPED_TEST(TransactionContract, WritesAreReadBackBeforeTheTransactionEnds) {
    SettingsStore& store = *this->store;
    // Saved ahead of the transaction so that the delete inside it has something to remove.
    store.setInt("gone", 1);
    {
        // The transaction lasts as long as this object. It needs a name: an unnamed temporary
        // would end on this same line.
        auto action = store.transaction();
        store.setInt("Coins", 60000);
        store.deleteKey("gone");
        {
            auto inner = store.transaction();
            store.setInt("FloorData0", 1);
        }
        // The inner transaction has ended but the outer is still open, so reads must already see
        // both levels of writes and the delete.
        EXPECT_EQ(store.getInt("Coins", 0), 60000);
        EXPECT_EQ(store.getInt("FloorData0", 0), 1);
        EXPECT_FALSE(store.hasKey("gone"));
    }
    EXPECT_EQ(store.all(), (Values{{"Coins", 60000}, {"FloorData0", 1}}));
}

class SqliteTransactionTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir.path() / "settings.db";
};

TEST_F(SqliteTransactionTest, FileGetsTheWritesOnlyWhenTheOutermostTransactionEnds) {
    auto store = SqliteSettingsStore::open(file);
    // Written outside a transaction, so it is on file at once and gives the reader below an old
    // value to find.
    store->setInt("FloorData1", 1);
    {
        auto action = store->transaction();
        store->setInt("FloorData1", 0);
        {
            auto inner = store->transaction();
            store->setInt("FloorData2", 2);
        }
        // The store itself already has 0 for FloorData1 here, while an outside reader still gets 1
        // and no FloorData2.
        EXPECT_EQ(onDisk(file), (Values{{"FloorData1", 1}})) << "the inner end commits nothing";
    }
    EXPECT_EQ(onDisk(file), (Values{{"FloorData1", 0}, {"FloorData2", 2}}));
}

// A child moves an amount between two keys, one transaction per move, until it
// is killed: the file must always hold a whole move.
TEST_F(SqliteTransactionTest, KillLeavesEveryTransactionWholeOrAbsent) {
    // What "left" and "right" must add up to after each move, and so the sign of a whole
    // transaction.
    constexpr int total = 1000;
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        auto store = SqliteSettingsStore::open(file);
        // Counts from 1, which leaves 0 in the parent to mean that no move was acknowledged. The
        // loop has no end of its own; the kill stops it.
        for (int i = 1;; ++i) {
            {
                auto move = store->transaction();
                // Move 250 stores left 750 and right 250; move 1000 wraps to left 1000 and right
                // 0. As "moves" changes in the same transaction, a partly saved move would not fit
                // the other two values.
                store->setInt("left", total - i % total);
                store->setInt("moves", i);
                store->setInt("right", i % total);
            }
            // Sent after the block above has ended the transaction, so an acknowledged move must
            // be in the file.
            if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
    }
    ::close(acks[1]);
    int acked = 0;
    int index = 0;
    while (acked < 500 && ::read(acks[0], &index, sizeof index) == sizeof index)
        acked = index;
    ::kill(child, SIGKILL);
    // Empties the pipe of moves reported before the kill; otherwise `acked` would be too low and
    // the upper bound below would fail.
    while (::read(acks[0], &index, sizeof index) == sizeof index)
        acked = index;
    ::close(acks[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early";

    auto store = SqliteSettingsStore::open(file);
    int moves = store->getInt("moves", -1);
    EXPECT_GE(moves, acked) << "an acknowledged move was lost";
    // The child may die after committing a move but before reporting it. It starts no further move
    // until the report is written, so the file can be ahead by one at most.
    EXPECT_LE(moves, acked + 1);
    EXPECT_EQ(store->getInt("right", -1), moves % total);
    // With a default of 0 for both keys, an empty store gives 0 and fails instead of passing.
    EXPECT_EQ(store->getInt("left", 0) + store->getInt("right", 0), total);
}

// The default SQLite file system with a switch that makes every write fail as
// on a full disk. Registered as the default while it lives, so the store uses
// it without knowing.
class FullDisk {
public:
    // A null name asks SQLite for the current default file system, which the constructor copies
    // and the destructor puts back.
    FullDisk() : real_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *real_;
        // SQLite links registered file systems through pNext, so the copy must not bring along the
        // link of the real one.
        vfs_.pNext = nullptr;
        vfs_.zName = "gyrix-full-disk";
        // The way back from the static open callback to this object. It is also why the class
        // cannot be copied or moved: SQLite keeps these addresses.
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Open files still point into this object, so each store opened while it was registered must
    // be closed first. The tests ensure that by declaring the disk before the store.
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Starts off so that a store can create its file; a test switches it on afterwards.
    bool full = false;
    // Counts refused writes, so a test can prove that the store really tried to reach the disk.
    int failedWrites = 0;

private:
    // A file keeps its real methods except for writing; `io` comes first so
    // that a file's methods lead back to the real ones and to this object.
    struct Methods {
        sqlite3_io_methods io;
        // Serves both as the key by which a known method table is found again and as the target
        // for writes that are let through.
        const sqlite3_io_methods* original;
        // The write callback is handed a file and no file system, so the switch has to be
        // reachable from the file's methods.
        FullDisk* disk;
    };

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        // Passes real_ and not `vfs`, because the real file system looks for its own pAppData
        // there, and the copy's has been replaced.
        int rc = self->real_->xOpen(self->real_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // The database and its journals have methods of their own.
        auto known = std::find_if(self->methods_.begin(), self->methods_.end(),
                                  [&](const Methods& m) { return m.original == file->pMethods; });
        // Makes one wrapper for each distinct method table, so opening more files of a known kind
        // adds nothing to the list.
        if (known == self->methods_.end()) {
            Methods wrapped{*file->pMethods, file->pMethods, self};
            wrapped.io.xWrite = &FullDisk::write;
            known = self->methods_.insert(self->methods_.end(), wrapped);
        }
        // From here on SQLite calls the wrapped table; the real file data behind the pointer is
        // left as it was.
        file->pMethods = &known->io;
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        const auto* methods = reinterpret_cast<const Methods*>(file->pMethods);
        // Refuses the whole write and passes nothing on, so no partial data lands in the file.
        if (methods->disk->full) {
            ++methods->disk->failedWrites;
            return SQLITE_FULL;
        }
        return methods->original->xWrite(file, data, amount, offset);
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    std::list<Methods> methods_; // stable addresses: open files point into it
};

TEST_F(SqliteTransactionTest, FullDiskIsSaidOnceAndWhatWasPlayedIsSavedWhenSpaceReturns) {
    // Must come before the store: it has to be the default file system when the store opens, and
    // it must outlive the store's files.
    FullDisk disk;
    auto store = SqliteSettingsStore::open(file);
    store->setInt("Coins", 100);
    std::string named = "Settings file '" + file.string() + "'";

    LogCapture cap;
    disk.full = true;
    for (int i = 0; i < 50; ++i) {
        // Ends with each pass of the loop, so there are 50 separate commits that fail.
        auto move = store->transaction();
        // i % 15 gives the keys FloorData0 to FloorData14, so later passes overwrite pending
        // values instead of adding keys.
        store->setInt("FloorData" + std::to_string(i % 15), i);
        store->setInt("Coins", 101 + i); // a change at every move: unchanged values are not written
    }
    EXPECT_GT(disk.failedWrites, 0) << "the writes never reached the disk";
    EXPECT_EQ(cap.count(named), 1u) << "a full disk is said once";
    // The names are those of the first failed move, i = 0, in key order.
    EXPECT_TRUE(cap.contains("could not save keys 'Coins', 'FloorData0'"));
    EXPECT_TRUE(cap.contains("database or disk is full"));
    // The last pass has i = 49, and 101 + 49 = 150.
    EXPECT_EQ(store->getInt("Coins", 0), 150) << "play goes on with the values in memory";
    EXPECT_EQ(onDisk(file), (Values{{"Coins", 100}})) << "nothing half written";

    disk.full = false;
    store->setInt("LevelNumber", 2);
    EXPECT_TRUE(cap.contains(named + ": saving works again"));
    Values expected = store->all();
    // 15 floor keys, Coins and LevelNumber.
    EXPECT_EQ(expected.size(), 17u);
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(), expected);
}

// The observer hears of each commit that reached the file, once per whole
// action, and of none that did not (a browser copies the file on each).
TEST_F(SqliteTransactionTest, SavedObserverIsToldOfEveryCommitThatReachedTheFile) {
    FullDisk disk;
    auto store = SqliteSettingsStore::open(file);
    auto* sqlite = dynamic_cast<SqliteSettingsStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    std::vector<Values> seen; // the file as each notice found it
    sqlite->setSavedObserver([&] { seen.push_back(onDisk(file)); });
    store->setInt("Coins", 5);
    {
        auto action = store->transaction();
        store->setInt("Coins", 4);
        store->setInt("FloorData0", 1);
        EXPECT_EQ(seen.size(), 1u) << "nothing is told while the action is open";
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Values{{"Coins", 5}}));
    EXPECT_EQ(seen[1], (Values{{"Coins", 4}, {"FloorData0", 1}}));
    LogCapture cap;
    disk.full = true;
    store->setInt("Coins", 3);
    EXPECT_EQ(seen.size(), 2u) << "a write that failed is not told";
    disk.full = false;
    store->setInt("LevelNumber", 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], (Values{{"Coins", 3}, {"FloorData0", 1}, {"LevelNumber", 2}}));
}

TEST_F(SqliteTransactionTest, ChangesThatCannotBeSavedBeforeClosingAreReported) {
    FullDisk disk;
    auto store = SqliteSettingsStore::open(file);
    // Set after the open, so the file and its table already exist and only the changes fail.
    disk.full = true;
    store->setInt("Coins", 1);
    store->setInt("LevelNumber", 2);
    // Starts after the two failed writes, so the message it finds must come from closing the
    // store.
    LogCapture cap;
    store.reset();
    EXPECT_TRUE(cap.contains("2 changes of this run could not be saved before closing"));
}

// File-system checks made as an unprivileged user, so that a read-only folder
// is read-only even when the tests run as root. Per thread, as the store's
// calls are.
class AsUnprivileged {
public:
    // setfsuid returns the previous id whether or not it succeeds. Without the right to switch,
    // the call changes nothing and the test runs under its own user's permissions.
    AsUnprivileged() : previous_(::setfsuid(65534)) {}
    ~AsUnprivileged() { ::setfsuid(previous_); }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;

private:
    int previous_;
};

struct ReadOnlyCase {
    const char* name;
    bool killedWhileRunning; // the WAL still holds the last writes
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadOnlyFolderTest : public SqliteTransactionTest,
                           public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFolderTest, ShowsTheSavedProgressAndSaysChangesAreNotKept) {
    // Three keys that must read back in both cases, and must be what the file holds at the end.
    const Values saved{{"Coins", 777}, {"LevelNumber", 3}, {"FloorData4", 7}};
    if (GetParam().killedWhileRunning) {
        // The writer is a child so that it can vanish without closing its store, which the test
        // process could not do itself.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SqliteSettingsStore::open(file);
            for (const auto& [key, value] : saved)
                store->setInt(key, value);
            ::_exit(0); // no close: the WAL is left as it is
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Makes sure the case is what it claims: without a leftover WAL it would just repeat the
        // clean one.
        ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    } else {
        auto store = SqliteSettingsStore::open(file);
        for (const auto& [key, value] : saved)
            store->setInt(key, value);
    }
    ::chmod(dir.path().c_str(), 0555);

    LogCapture cap;
    // Declared outside the block because the store is used further on, after the normal rights are
    // back.
    std::unique_ptr<SettingsStore> store;
    {
        // Covers the open and the first write alone; the rights return at the end of the block,
        // before the folder is made writable again.
        AsUnprivileged user;
        store = SqliteSettingsStore::open(file);
        store->setInt("Coins", 1);
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(cap.contains("Settings file '" + file.string() + "' is read-only"));
    EXPECT_TRUE(cap.contains("the saved progress is shown, but changes made in this run will "
                             "not be kept"));
    EXPECT_FALSE(cap.contains("cannot be read")) << "the saved values were read";
    EXPECT_EQ(store->getInt("Coins", 0), 1) << "play goes on in memory";
    Values expected = saved;
    expected["Coins"] = 1;
    EXPECT_EQ(store->all(), expected);
    // Closed before the reopen, which must then show Coins as 777 and not the 1 that was set in
    // memory.
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::open(file)->all(), saved) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Settings, ReadOnlyFolderTest,
                         ::testing::Values(ReadOnlyCase{"ClosedCleanly", false},
                                           ReadOnlyCase{"KilledWhileRunning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteTransactionTest, WriteProtectedFileIsReadAndLeftAlone) {
    SqliteSettingsStore::open(file)->setInt("Coins", 777);
    // The folder is writable, so the lock is taken and only the file refuses.
    fs::remove(file.string() + ".lock");
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(file.c_str(), 0444);
    LogCapture cap;
    std::unique_ptr<SettingsStore> store;
    {
        // The old lock file was removed above so that this user can make a new one in the folder
        // opened to all.
        AsUnprivileged user;
        store = SqliteSettingsStore::open(file);
    }
    EXPECT_TRUE(cap.contains("' is read-only"));
    EXPECT_EQ(store->getInt("Coins", 0), 777);
}

} // namespace
} // namespace gyrix
