#pragma once

#include "engine/core/Clock.h"
#include "sdk/RemoteConfigSdk.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gyrix {

class Engine;

// The remote-configuration client on this machine. The device profile's
// "remoteConfig" member plays the service: "dependencies" is the dependency
// status it reports, "values" the server's values (none when empty), "online"
// false (or the network unreachable) fails every fetch that needs the server,
// "seconds" is how long the dependency check and a server fetch take.
//
// As on a device, values are kept as text and read in the type asked for, and
// the fetched and the active values survive the app: they are cached in the
// data directory (remote_config_cache.json) with the time of the fetch, so a
// run within the cache expiration is answered from the cache, even offline.
class RemoteConfigStandIn : public RemoteConfigSdk {
public:
    explicit RemoteConfigStandIn(Engine& engine);

    static constexpr std::string_view CacheFileName = "remote_config_cache.json";

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void setDefaults(const RemoteDefaults& defaults, std::function<void(bool ok)> done) override;
    void fetch(std::chrono::seconds cacheExpiration,
               std::function<void(const FetchResult&)> done) override;
    void activate(std::function<void(bool activated)> done) override;

    bool getBool(std::string_view key) const override;
    int64_t getLong(std::string_view key) const override;
    double getDouble(std::string_view key) const override;
    std::string getString(std::string_view key) const override;

    // How the SDK reads a text value as each type; none when it does not read
    // as that type. Booleans: 1, true, t, yes, y, on and 0, false, f, no, n,
    // off, empty, in any case. Integers: an optional sign and decimal digits
    // that fit 64 bits. Decimals: a number as text, surrounding blanks allowed.
    static std::optional<bool> readBool(std::string_view text);
    static std::optional<int64_t> readLong(std::string_view text);
    static std::optional<double> readDouble(std::string_view text);

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    struct Snapshot {
        Values values;
        UtcTime fetchTime;
    };

    float seconds() const;
    void loadCache();
    void saveCache() const;
    // The active value if it reads as T, else the default's, else `none`.
    template <class T>
    T read(std::string_view key, std::optional<T> (*parse)(std::string_view), T none) const;

    Engine& engine_;
    std::filesystem::path cacheFile_; // empty: nothing kept beyond the run
    Values defaults_;
    std::optional<Snapshot> fetched_;
    std::optional<Snapshot> active_;
};

} // namespace gyrix
