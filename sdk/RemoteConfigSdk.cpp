#include "sdk/RemoteConfigSdk.h"

#include "sdk/RemoteConfigStandIn.h"
#include "sdk/SdkBinding.h"

#include <algorithm>
#include <array>

namespace gyrix {

namespace {

// Both lookups scan this table, so a new status needs a row here, and the array size raised, or it
// reads as UnavailableOther and its name is not recognised.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

} // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
    for (auto& [s, name] : kStatusNames)
        if (s == status) return name;
    return "UnavailableOther";
}

std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name) {
    for (auto& [s, n] : kStatusNames)
        if (n == name) return s;
    // The match is exact, case included: "available" gives no status, and the caller decides what
    // to do then.
    return std::nullopt;
}

bool RemoteDefaults::add(std::string key, Value value) {
    // The first value added for a key wins; a linear search suffices and leaves the entries in
    // insertion order.
    if (contains(key)) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

bool RemoteDefaults::contains(std::string_view key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [key](const Entry& e) { return e.first == key; });
}

RemoteConfigSdk& RemoteConfigSdk::get() {
    return SdkBinding<RemoteConfigSdk, RemoteConfigStandIn>::get();
}

RemoteConfigSdk& RemoteConfigSdk::of(Engine& engine) {
    return SdkBinding<RemoteConfigSdk, RemoteConfigStandIn>::of(engine);
}

void RemoteConfigSdk::use(std::unique_ptr<RemoteConfigSdk> sdk) {
    SdkBinding<RemoteConfigSdk, RemoteConfigStandIn>::use(std::move(sdk));
}

} // namespace gyrix
