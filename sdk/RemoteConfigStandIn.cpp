/*
 * Answers the remote-configuration interface from the device profile and keeps two snapshots of
 * values, the last fetched and the active one, in a JSON cache that a later run reads back. A
 * fetch fills the first, activate copies it to the second, and the getters look in the second and
 * then in the defaults, so fetched values stay invisible until activate. State changes inside the
 * call, while completions go through the service queue, which keeps the promise that they run
 * later. Values are held as text and parsed at each read.
 */
#include "sdk/RemoteConfigStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace gyrix {

namespace {

using nlohmann::json;

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Values arrive as JSON from the profile; the service keeps every value as text.
std::string textOf(const json& value) {
    // A string is taken without the quotes dump would add; other values keep their JSON spelling,
    // so 5 becomes "5" and true becomes "true".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string textOf(const RemoteDefaults::Value& value) {
    struct {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // JSON gives the short form that reads back to the same double: 0.1 stays "0.1", where
        // std::to_string gives "0.100000". A whole 2.0 becomes "2.0", which readLong refuses.
        std::string operator()(double d) const { return json(d).dump(); }
        std::string operator()(const std::string& s) const { return s; }
    } visitor;
    return std::visit(visitor, value);
}

// Whether a fetch made at `fetchTime` is younger than `expiration` at `now`. A
// fetch time ahead of the clock (the clock was set back) is not young: it would
// pin old values until the clock caught up. The age is counted without signed
// overflow, since a cache may hold any 64-bit fetch time.
bool isYoung(UtcTime fetchTime, UtcTime now, std::chrono::seconds expiration) {
    if (fetchTime > now) return false;
    // The test above makes the true difference non-negative, so it fits in 64 unsigned bits even
    // when the two signed times are far apart.
    uint64_t age =
        uint64_t(now.time_since_epoch().count()) - uint64_t(fetchTime.time_since_epoch().count());
    auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(expiration).count();
    // With an expiration of 3600 s the limit is 3600000 ms: an age of 3599999 is young, 3600000 is
    // not. Zero forces a new fetch; a negative limit must be stopped before the cast turns it into
    // a huge one.
    return limit > 0 && age < uint64_t(limit);
}

} // namespace

RemoteConfigStandIn::RemoteConfigStandIn(Engine& engine) : engine_(engine) {
    // Without a data directory the path stays empty, which makes loadCache and saveCache return at
    // once, so values last for this run.
    if (!engine.app().dataDir.empty()) cacheFile_ = engine.app().dataDir / CacheFileName;
    loadCache();
}

float RemoteConfigStandIn::seconds() const {
    return DeviceProfile::of(engine_).at("remoteConfig.seconds").get<float>();
}

void RemoteConfigStandIn::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    std::string name =
        DeviceProfile::of(engine_).at("remoteConfig.dependencies").get<std::string>();
    std::optional<DependencyStatus> status = dependencyStatusFromName(name);
    if (!status) {
        Log::get().error("device profile: remoteConfig.dependencies '" + name +
                         "' is no dependency status; the check answers UnavailableOther");
        status = DependencyStatus::UnavailableOther;
    }
    ServiceQueue::of(engine_).post(seconds(), [done = std::move(done), s = *status] { done(s); });
}

void RemoteConfigStandIn::setDefaults(const RemoteDefaults& defaults,
                                      std::function<void(bool ok)> done) {
    // The new defaults replace the old table instead of merging with it, and getters see them
    // before `done` runs.
    defaults_.clear();
    for (const auto& [key, value] : defaults.entries())
        defaults_[key] = textOf(value);
    // Even a zero delay goes through the queue, because the completion must not run inside the
    // call.
    ServiceQueue::of(engine_).post(0.0f, [done = std::move(done)] { done(true); });
}

void RemoteConfigStandIn::fetch(std::chrono::seconds cacheExpiration,
                                std::function<void(const FetchResult&)> done) {
    // The state changes now and the answer comes later: what the call found is
    // what it reports, whatever happens in between.
    UtcTime now = engine_.clock().utcNow();
    // The fetch time may come from the cache file, so a recent fetch of an earlier run counts too.
    if (fetched_ && isYoung(fetched_->fetchTime, now, cacheExpiration)) {
        ServiceQueue::of(engine_).post(0.0f, [done = std::move(done)] {
            done({.success = true, .fromCache = true, .error = {}});
        });
        return;
    }
    bool online = DeviceProfile::of(engine_).at("remoteConfig.online").get<bool>();
    // The profile or the app can each make the service unreachable. A failed fetch leaves the
    // previous snapshot and its time alone, so activate can still use it.
    if (!online || !engine_.app().isReachable()) {
        ServiceQueue::of(engine_).post(seconds(), [done = std::move(done)] {
            done({.success = false,
                  .fromCache = false,
                  .error = "the remote-configuration service cannot be reached (offline)"});
        });
        return;
    }
    // Starts from an empty table, so a key gone from the profile does not survive from the last
    // fetch. An activate called before the answer arrives already finds these values.
    Snapshot fetched{{}, now};
    for (auto& [key, value] : DeviceProfile::of(engine_).at("remoteConfig.values").items())
        fetched.values[key] = textOf(value);
    fetched_ = std::move(fetched);
    saveCache();
    ServiceQueue::of(engine_).post(seconds(), [done = std::move(done)] {
        done({.success = true, .fromCache = false, .error = {}});
    });
}

void RemoteConfigStandIn::activate(std::function<void(bool activated)> done) {
    // True for a newer fetch even when its values are the same, since the times differ; a second
    // activate without a fetch in between gives false. Comparing values as well catches two
    // fetches within one clock tick.
    bool activated = fetched_ && (!active_ || active_->fetchTime != fetched_->fetchTime ||
                                  active_->values != fetched_->values);
    if (activated) {
        // A copy, because the fetched snapshot is still needed to judge the age at the next fetch.
        active_ = fetched_;
        saveCache();
    }
    ServiceQueue::of(engine_).post(0.0f, [done = std::move(done), activated] { done(activated); });
}

template <class T>
T RemoteConfigStandIn::read(std::string_view key, std::optional<T> (*parse)(std::string_view),
                            T none) const {
    // A value that does not parse falls through instead of ending the search: with "abc" active
    // and "5" as the default, getLong gives 5.
    if (active_)
        if (auto it = active_->values.find(key); it != active_->values.end())
            if (std::optional<T> v = parse(it->second)) return *v;
    if (auto it = defaults_.find(key); it != defaults_.end())
        if (std::optional<T> v = parse(it->second)) return *v;
    return none;
}

bool RemoteConfigStandIn::getBool(std::string_view key) const {
    return read(key, &readBool, false);
}

int64_t RemoteConfigStandIn::getLong(std::string_view key) const {
    // The type is spelled out because the literal 0 is an int and would conflict with the parser's
    // int64_t in deduction.
    return read<int64_t>(key, &readLong, 0);
}

double RemoteConfigStandIn::getDouble(std::string_view key) const {
    return read(key, &readDouble, 0.0);
}

std::string RemoteConfigStandIn::getString(std::string_view key) const {
    auto asIs = [](std::string_view text) -> std::optional<std::string> {
        return std::string(text);
    };
    // The plus sign turns the lambda into the plain function pointer `read` takes. This parser
    // accepts any text, so an active value hides the default.
    return read<std::string>(key, +asIs, {});
}

std::optional<bool> RemoteConfigStandIn::readBool(std::string_view text) {
    static const std::array<std::string_view, 6> yes{"1", "true", "t", "yes", "y", "on"};
    static const std::array<std::string_view, 7> no{"0", "false", "f", "no", "n", "off", ""};
    // Case is ignored but spaces are not trimmed: "YES" is true, while " yes" and "2" give nothing
    // and let `read` try the default.
    std::string t = lower(text);
    if (std::find(yes.begin(), yes.end(), t) != yes.end()) return true;
    if (std::find(no.begin(), no.end(), t) != no.end()) return false;
    return std::nullopt;
}

std::optional<int64_t> RemoteConfigStandIn::readLong(std::string_view text) {
    // std::from_chars takes no plus sign, so one is removed first: "+42" reads as 42 and "++42" is
    // refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "4.5" stops at the point and gives nothing, as does a
    // number beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> RemoteConfigStandIn::readDouble(std::string_view text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    // strtod skips leading blanks but stops at trailing ones, which would fail the full-length
    // test below.
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // strtod needs a terminated string, which a view does not promise.
    std::string s(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number. "1e999" is refused this way.
    errno = 0;
    double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE) return std::nullopt;
    return value;
}

void RemoteConfigStandIn::loadCache() {
    if (cacheFile_.empty()) return;
    std::error_code ec;
    // A missing file is normal before the first save and is not logged.
    if (!std::filesystem::exists(cacheFile_, ec)) return;
    auto complain = [this](const std::string& why) {
        Log::get().error("remote configuration cache '" + cacheFile_.string() + "': " + why);
    };
    std::string why;
    std::optional<json> read = readJsonFile(cacheFile_, why);
    if (!read || !read->is_object()) {
        complain((read ? "not a JSON object" : why) + "; starting without cached values");
        return;
    }
    const json& cache = *read;
    // Each part on its own: a damaged one does not take the other with it.
    auto part = [&](const char* name) -> std::optional<Snapshot> {
        // Also no damage: until the first activate, the file holds just the fetched part.
        if (!cache.contains(name)) return std::nullopt;
        const json& p = cache[name];
        // The object test comes first because `value` throws on other types. A missing member
        // becomes null, fails its type test and reaches the complaint below.
        if (p.is_object() && p.value("fetchTimeMs", json()).is_number_integer() &&
            p.value("values", json()).is_object()) {
            Snapshot s{{}, UtcTime(std::chrono::milliseconds(p["fetchTimeMs"].get<int64_t>()))};
            bool texts = true;
            for (auto& [key, value] : p["values"].items()) {
                // One value that is not a string drops the whole snapshot, so a partly read
                // configuration is not used.
                texts = texts && value.is_string();
                if (texts) s.values[key] = value.get<std::string>();
            }
            if (texts) return s;
        }
        complain(std::string("the ") + name + " values are damaged and were dropped");
        return std::nullopt;
    };
    fetched_ = part("fetched");
    // With the active part restored, getters answer from the last activated values before this run
    // fetches anything.
    active_ = part("active");
}

void RemoteConfigStandIn::saveCache() const {
    if (cacheFile_.empty()) return;
    auto part = [](const Snapshot& s) {
        // The millisecond count is what loadCache reads back; the ISO time is there for people
        // reading the file.
        return json{{"fetchTimeMs", s.fetchTime.time_since_epoch().count()},
                    {"fetchTime", formatIsoTime(s.fetchTime)},
                    {"values", s.values}};
    };
    json cache = json::object();
    if (fetched_) cache["fetched"] = part(*fetched_);
    if (active_) cache["active"] = part(*active_);
    // Written aside and renamed over the old file, so a crash leaves the old or the new cache.
    std::filesystem::path temp = cacheFile_;
    temp += ".tmp";
    std::error_code ec;
    // An error here is not checked by itself: if the directory is missing, opening the file fails
    // and is logged below.
    std::filesystem::create_directories(cacheFile_.parent_path(), ec);
    {
        std::ofstream out(temp, std::ios::trunc);
        out << cache.dump(2) << '\n';
        // Flushing first brings buffered write errors, such as a full disk, into the stream state
        // tested next. A bad file then returns before the rename, and the old cache stays.
        out.flush();
        if (!out) {
            Log::get().error("remote configuration cache: cannot write '" + temp.string() +
                             "'; the values are kept for this run only");
            return;
        }
    }
    // The block above has closed the stream by now, so the file is complete before it takes the
    // cache's name.
    std::filesystem::rename(temp, cacheFile_, ec);
    if (ec)
        Log::get().error("remote configuration cache: cannot replace '" + cacheFile_.string() +
                         "': " + ec.message() + "; the values are kept for this run only");
}

} // namespace gyrix
