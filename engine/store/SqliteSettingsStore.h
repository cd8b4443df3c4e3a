#pragma once

#include "engine/core/MemorySettingsStore.h"

#include <filesystem>

namespace gyrix {

// Settings kept in an SQLite file. Every value is loaded at open so reads never
// touch the disk; every write is committed before it returns.
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens the store at `file`, creating it and its folder if needed. Never
    // throws: if the file cannot be used the reason is logged and a store that
    // keeps this run's changes in memory is returned, so the game goes on.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::map<std::string, int> all() const override;

private:
    struct Connection; // the open database, its prepared statements and the file lock

    SqliteSettingsStore(std::unique_ptr<Connection> connection,
                        const std::map<std::string, int>& values);

    std::unique_ptr<Connection> connection_;
    MemorySettingsStore values_;
};

} // namespace gyrix
