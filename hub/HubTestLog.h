#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace gyrix {

class Engine;
class LogSink;

// What the hub test scene shows happening, for the whole run (a reload of the
// scene keeps it): every line of the engine log written by this run (the
// scene's callbacks, the hub's lines) and every line a service record appends
// (ads.jsonl, events.jsonl, ...), in the order they happen. It keeps the
// latest `Capacity` lines. Made on first use: engine.context<HubTestLog>().
class HubTestLog {
public:
    explicit HubTestLog(Engine& engine);
    ~HubTestLog();
    HubTestLog(const HubTestLog&) = delete;
    HubTestLog& operator=(const HubTestLog&) = delete;

    static constexpr size_t Capacity = 500;

    const std::deque<std::string>& lines() const { return lines_; }
    // Lines added since the start, dropped ones included: changes whenever a line comes.
    uint64_t added() const { return added_; }

    // A record's line in one readable line: "ads: max interstitial load filled",
    // "events: SDKInfo Version=...". The time is left out (the log is in order).
    static std::string summary(std::string_view file, const nlohmann::ordered_json& line);

private:
    friend class HubTestLogSink;
    void add(std::string line);

    std::shared_ptr<HubTestLog*> alive_;
    std::deque<std::string> lines_;
    uint64_t added_ = 0;
    std::shared_ptr<LogSink> sink_;
};

} // namespace gyrix
