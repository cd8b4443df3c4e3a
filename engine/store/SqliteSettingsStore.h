#pragma once

#include "engine/core/MemorySettingsStore.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace gyrix {

// Settings kept in an SQLite file. Every value is loaded at open so reads never
// touch the disk; every write is committed before it returns, or with its
// transaction, as one SQLite transaction.
//
// A write that fails (a full disk) is logged once and kept in memory; every
// later commit tries again with all that is unsaved, still as one SQLite
// transaction, so the file moves from one whole action to another.
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens the store at `file`, creating it and its folder if needed. Never
    // throws: if the file cannot be used the reason is logged and a store that
    // keeps this run's changes in memory is returned, so the game goes on. A
    // file that can only be read (a read-only folder) still gives its values.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::map<std::string, int> all() const override;

    // Told after each commit that reached the file: one whole action, or a
    // single write outside any. A browser copies the file to lasting storage then.
    void setSavedObserver(std::function<void()> observer) { savedObserver_ = std::move(observer); }

    // Changes not yet in the file, by key: the new value, or none for a deletion.
    using PendingChanges = std::map<std::string, std::optional<int>, std::less<>>;

protected:
    void commitTransaction() override;

private:
    struct Connection; // the open database, its prepared statements and the file lock

    SqliteSettingsStore(std::unique_ptr<Connection> connection,
                        const std::map<std::string, int>& values);

    void save(); // writes what is unsaved

    std::unique_ptr<Connection> connection_;
    MemorySettingsStore values_;
    PendingChanges unsaved_;
    std::function<void()> savedObserver_;
    bool failing_ = false; // the last save failed; said once until one works again
};

} // namespace gyrix
