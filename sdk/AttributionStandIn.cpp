/*
 * Plays the attribution service locally: calls that would reach the service become JSON entries
 * through record, and a start is answered later through the ServiceQueue. initSDK must come before
 * startSDK, since the start depends on the key flag and the receiver stored there. Listeners sit
 * in a shared list that a pending answer also holds.
 */
#include "sdk/AttributionStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

AttributionStandIn::AttributionStandIn(Engine& engine)
    : engine_(engine), file_(recordPath(engine, AttributionStandIn::FileName)) {}

// The time is set before the entry is merged in because ordered JSON keeps insertion order, so it
// leads the line. The file is written first, as keepRecent then takes the line by move.
void AttributionStandIn::record(nlohmann::ordered_json entry) {
    nlohmann::ordered_json line;
    line["time"] = formatIsoTime(engine_.clock().utcNow());
    line.update(entry);
    file_.append(line);
    keepRecent(records_, std::move(line));
}

void AttributionStandIn::setIsDebug(bool debug) {
    debug_ = debug;
    record({{"op", "debug"}, {"on", debug}});
}

void AttributionStandIn::initSDK(const std::string& devKey, const std::string& appId,
                                 AttributionReceiver receiver) {
    initialised_ = true;
    // Whether the key was empty is the one fact kept about it.
    hasKey_ = !devKey.empty();
    receiver_ = std::move(receiver);
    record({{"op", "init"}, {"appId", appId}, {"devKey", hasKey_ ? "given" : "missing"}});
}

// A refused start logs an error and returns before recording, so it leaves no "start" entry and
// posts no answer.
void AttributionStandIn::startSDK() {
    if (!initialised_ || !hasKey_) {
        Log::get().error(initialised_
                             ? "attribution SDK: no developer key was given; it does not start"
                             : "attribution SDK: started before it was initialised; it does not "
                               "start");
        return;
    }
    record({{"op", "start"}});
    // Reachability is read at the start, not when the answer falls due.
    if (engine_.app().isReachable()) {
        // The listeners of the moment of the answer, as a later subscription hears it too.
        ServiceQueue::of(engine_).post(
            AnswerSeconds, [listeners = listeners_, success = receiver_.onConversionDataSuccess] {
                // Loops over a copy, since a listener that subscribes another would grow the
                // shared vector and invalidate the loop's iterators.
                for (auto& listener : std::vector(*listeners))
                    listener({200});
                if (success) success(R"({"status":"Organic"})");
            });
    } else {
        // The callback is copied now, so a later initSDK does not redirect an answer already
        // queued.
        ServiceQueue::of(engine_).post(AnswerSeconds, [fail = receiver_.onConversionDataFail] {
            if (fail) fail("the attribution service cannot be reached (offline)");
        });
    }
}

void AttributionStandIn::startAdRevenue() {
    record({{"op", "adRevenueStart"}});
}

void AttributionStandIn::setAdRevenueDebug(bool debug) {
    record({{"op", "adRevenueDebug"}, {"on", debug}});
}

void AttributionStandIn::logAdRevenue(const AdRevenue& revenue) {
    record({{"op", "adRevenue"},
            {"monetizationNetwork", revenue.monetizationNetwork},
            {"mediationNetwork", mediationNetworkName(revenue.mediationNetwork)},
            {"revenue", revenue.revenue},
            {"currency", revenue.currency},
            {"extra", revenue.extra}});
}

void AttributionStandIn::log(std::string_view label, std::string_view text) {
    if (debug_) Log::get().info("attribution SDK: " + std::string(label) + " " + std::string(text));
}

void AttributionStandIn::updateServerUninstallToken(const std::string& token) {
    record({{"op", "uninstallToken"}, {"token", token}});
}

void AttributionStandIn::onRequestResponse(
    std::function<void(const AttributionRequestEvent&)> listener) {
    listeners_->push_back(std::move(listener));
}

} // namespace gyrix
