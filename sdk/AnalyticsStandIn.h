#pragma once

#include "engine/core/Clock.h"
#include "sdk/AnalyticsLimits.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/JsonLinesFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    UtcTime time;
};

// The analytics client on this machine: what the service would receive is
// appended to events.jsonl in the data directory, one JSON object per event
//   {"time": "2026-01-01T00:00:00.000Z", "name": "AdPaid",
//    "parameters": [{"name": "LevelNo", "type": "integer", "value": 3}, ...]}
// (types "text", "integer", "decimal"), and kept in memory for the run.
// The service's collection limits apply first (see AnalyticsLimits): what it
// would drop or change is recorded as it would keep it, and said in one log
// line naming the event. The distinct event names of the data directory are
// kept in analytics_event_names.jsonl.
class AnalyticsStandIn : public AnalyticsSdk {
public:
    explicit AnalyticsStandIn(Engine& engine);

    static constexpr std::string_view FileName = "events.jsonl";
    static constexpr std::string_view NamesFileName = "analytics_event_names.jsonl";

    using AnalyticsSdk::logEvent;
    void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) override;

    // The latest events of this run (see keepRecent), in the order sent.
    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    Engine& engine_;
    JsonLinesFile file_;
    AnalyticsLimits limits_;
    std::vector<AnalyticsEvent> events_;
};

} // namespace gyrix
