/*
 * Turns each event into one JSON line and an in-memory entry. The event first passes through the
 * collection limits, so both the file and the memory hold what `collect` returned and not the
 * caller's raw arguments, stamped with the engine clock's UTC time.
 */
#include "sdk/AnalyticsStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace gyrix {

namespace {

nlohmann::ordered_json parameterJson(const AnalyticsParameter& p) {
    nlohmann::ordered_json out;
    out["name"] = p.name;
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The three tags follow the alternatives of `AnalyticsParameter::Value`; a new
            // alternative would fall into "decimal" until it gets its own branch.
            if constexpr (std::is_same_v<V, std::string>)
                out["type"] = "text";
            else if constexpr (std::is_same_v<V, int64_t>)
                out["type"] = "integer";
            else
                out["type"] = "decimal";
            out["value"] = v;
        },
        p.value);
    return out;
}

} // namespace

AnalyticsStandIn::AnalyticsStandIn(Engine& engine)
    : engine_(engine), file_(recordPath(engine, FileName)),
      limits_(recordPath(engine, NamesFileName)) {}

void AnalyticsStandIn::logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsLimits::Collected collected = limits_.collect(name, std::move(parameters));
    if (!collected.problem.empty()) Log::get().error("Analytics: " + collected.problem);
    AnalyticsEvent event{std::move(collected.name), std::move(collected.parameters),
                         engine_.clock().utcNow()};
    nlohmann::ordered_json line;
    line["time"] = formatIsoTime(event.time);
    line["name"] = event.name;
    line["parameters"] = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& p : event.parameters)
        line["parameters"].push_back(parameterJson(p));
    file_.append(line);
    // Comes last because it moves `event`, from which the line above is built.
    keepRecent(events_, std::move(event));
}

} // namespace gyrix
