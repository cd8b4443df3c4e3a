/*
 * Keeps integer settings in a sorted in-memory map, with copies taken on the way in and out, so
 * later changes to either side do not affect the other.
 */
#include "engine/core/MemorySettingsStore.h"

namespace gyrix {

MemorySettingsStore::MemorySettingsStore(const std::map<std::string, int>& values)
    : values_(values.begin(), values.end()) {}

int MemorySettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemorySettingsStore::setInt(std::string_view key, int value) {
    // Looks up by view first, so a key string is built only for a new key.
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, value);
    } else {
        it->second = value;
    }
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void MemorySettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::map<std::string, int> MemorySettingsStore::all() const {
    return {values_.begin(), values_.end()};
}

} // namespace gyrix
