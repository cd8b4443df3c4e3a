/*
 * Records the ad networks' traffic twice over: as a JSON line appended to a file and as an entry
 * in memory. Calls and events are both stamped with the engine clock's UTC time and share one
 * Entry type, which add turns into the line.
 */
#include "sdk/AdTraffic.h"

#include "engine/core/Engine.h"

namespace gyrix {

AdTraffic::AdTraffic(Engine& engine)
    : engine_(engine), file_(recordPath(engine, AdTraffic::FileName)) {}

void AdTraffic::call(std::string_view network, std::string_view format, std::string_view unit,
                     std::string_view operation, nlohmann::ordered_json arguments,
                     std::string_view outcome) {
    add({engine_.clock().utcNow(), std::string(network), std::string(format), std::string(unit),
         std::string(operation), "", std::move(arguments), std::string(outcome)});
}

void AdTraffic::event(std::string_view network, std::string_view format, std::string_view unit,
                      std::string_view event, nlohmann::ordered_json data) {
    add({engine_.clock().utcNow(), std::string(network), std::string(format), std::string(unit), "",
         std::string(event), std::move(data), ""});
}

// An empty event name is what marks a call, so an event must have a name to get its data written
// under the right keys. The entry is moved into memory last, after the line has been built from
// it.
void AdTraffic::add(Entry entry) {
    nlohmann::ordered_json line;
    line["time"] = formatIsoTime(entry.time);
    line["network"] = entry.network;
    line["format"] = entry.format;
    line["unit"] = entry.unit;
    if (entry.event.empty()) {
        line["operation"] = entry.operation;
        line["arguments"] = entry.arguments;
        line["outcome"] = entry.outcome;
    } else {
        line["event"] = entry.event;
        line["data"] = entry.arguments;
    }
    file_.append(line);
    keepRecent(entries_, std::move(entry));
}

} // namespace gyrix
