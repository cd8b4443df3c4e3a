/*
 * Records a Java call in memory first, then, given a data directory, as a timed JSON line; the
 * names are copied because the views may not outlive the call.
 */
#include "sdk/QualityControlStandIn.h"

#include "engine/core/Engine.h"
#include "sdk/JsonLinesFile.h"

namespace gyrix {

void QualityControlStandIn::callStatic(std::string_view className, std::string_view method) {
    calls_.push_back({std::string(className), std::string(method)});
    if (engine_.app().dataDir.empty()) return;
    JsonLinesFile(engine_.app().dataDir / "quality_control.jsonl")
        .append({{"time", formatIsoTime(engine_.clock().utcNow())},
                 {"class", className},
                 {"method", method}});
}

} // namespace gyrix
