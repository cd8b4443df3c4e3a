#pragma once

#include "engine/core/SettingsStore.h"

namespace gyrix {

// Settings that live only as long as the object: used by unit tests and as the
// stand-in when the settings file cannot be used.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(const std::map<std::string, int>& values);

    int getInt(std::string_view key, int defaultValue) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::map<std::string, int> all() const override;

private:
    // Transparent comparison so lookups by string_view do not allocate.
    std::map<std::string, int, std::less<>> values_;
};

} // namespace gyrix
