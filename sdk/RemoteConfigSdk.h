#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gyrix {

class Engine;

// Whether the remote-configuration client can run on this device, or why not.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};
std::string_view dependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name);

// The in-app defaults handed to the service: keys in the order they were
// added, each at most once.
class RemoteDefaults {
public:
    using Value = std::variant<bool, int64_t, double, std::string>;
    using Entry = std::pair<std::string, Value>;

    // False, leaving the table as it was, when the key is already there.
    bool add(std::string key, Value value);
    bool contains(std::string_view key) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

struct FetchResult {
    bool success = false;
    bool fromCache = false; // answered from the device cache, without the network
    std::string error;      // why it failed
};

// The remote-configuration service's client SDK. Every completion runs
// exactly once, later, on the main thread (never inside the call).
class RemoteConfigSdk {
public:
    virtual ~RemoteConfigSdk() = default;

    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void setDefaults(const RemoteDefaults& defaults, std::function<void(bool ok)> done) = 0;
    // Fetches the server's values unless the last successful fetch is younger
    // than `cacheExpiration`, in which case the cached ones are the answer.
    virtual void fetch(std::chrono::seconds cacheExpiration,
                       std::function<void(const FetchResult&)> done) = 0;
    // Makes the last fetched values the active ones; true when they were not
    // active yet.
    virtual void activate(std::function<void(bool activated)> done) = 0;

    // A key's value in the active configuration, read as the type asked for.
    // A value that does not read as that type, or none, falls back to the
    // key's default, and then to false, 0, 0.0 or "".
    virtual bool getBool(std::string_view key) const = 0;
    virtual int64_t getLong(std::string_view key) const = 0;
    virtual double getDouble(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static RemoteConfigSdk& get();
    static RemoteConfigSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<RemoteConfigSdk> sdk);
};

} // namespace gyrix
