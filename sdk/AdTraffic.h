#pragma once

#include "engine/core/Clock.h"
#include "sdk/JsonLinesFile.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// What the two ad networks' stand-ins receive and answer, appended to
// ads.jsonl in the data directory, one JSON object per line:
//   {"time": "...Z", "network": "admob", "format": "interstitial",
//    "unit": "ca-app-pub-...", "operation": "load",
//    "arguments": {"extras": {}}, "outcome": "filled"}
// and for every event a network raises:
//   {"time": ..., "network": ..., "format": ..., "unit": ...,
//    "event": "OnAdPaid", "data": {"valueMicros": 1500, "currency": "USD"}}
// Kept in memory for the run as well.
class AdTraffic {
public:
    explicit AdTraffic(Engine& engine);

    static constexpr std::string_view FileName = "ads.jsonl";

    struct Entry {
        UtcTime time;
        std::string network, format, unit;
        std::string operation;            // a call the network received; empty for an event
        std::string event;                // an event the network raised; empty for a call
        nlohmann::ordered_json arguments; // a call's arguments, an event's data
        std::string outcome;              // a call's answer; empty for an event
    };

    void call(std::string_view network, std::string_view format, std::string_view unit,
              std::string_view operation, nlohmann::ordered_json arguments,
              std::string_view outcome);
    void event(std::string_view network, std::string_view format, std::string_view unit,
               std::string_view event,
               nlohmann::ordered_json data = nlohmann::ordered_json::object());

    // The latest entries of this run (see keepRecent), in order.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add(Entry entry);

    Engine& engine_;
    JsonLinesFile file_;
    std::vector<Entry> entries_;
};

} // namespace gyrix
