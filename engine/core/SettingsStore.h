#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

// The per-device key-value store: integers by string key, each write committed
// at once. Reads are served from memory.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int getInt(std::string_view key, int defaultValue) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual std::map<std::string, int> all() const = 0; // every key, sorted
};

} // namespace gyrix
