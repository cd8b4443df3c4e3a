#pragma once

#include "sdk/AttributionSdk.h"
#include "sdk/JsonLinesFile.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The attribution client on this machine. What the service would receive is
// appended to attribution.jsonl in the data directory, one JSON object per
// call ("op": "debug", "init", "start", "adRevenueStart", "adRevenueDebug",
// "adRevenue", "uninstallToken"), and kept in memory for the run; the
// developer key appears only as "given" or "missing". A start answers, after
// a short while, with a request response of status 200 and organic
// conversion data when the network is reachable, else with a conversion
// failure. Its own log lines reach the engine log only in debug mode.
class AttributionStandIn : public AttributionSdk {
public:
    explicit AttributionStandIn(Engine& engine);

    static constexpr std::string_view FileName = "attribution.jsonl";
    static constexpr float AnswerSeconds = 0.3f; // real seconds from start to its answers

    void setIsDebug(bool debug) override;
    void initSDK(const std::string& devKey, const std::string& appId,
                 AttributionReceiver receiver) override;
    void startSDK() override;
    void startAdRevenue() override;
    void setAdRevenueDebug(bool debug) override;
    void logAdRevenue(const AdRevenue& revenue) override;
    void log(std::string_view label, std::string_view text) override;
    void updateServerUninstallToken(const std::string& token) override;
    void onRequestResponse(std::function<void(const AttributionRequestEvent&)> listener) override;

    // The latest calls of this run (see keepRecent), as written to the file.
    const std::vector<nlohmann::ordered_json>& records() const { return records_; }

private:
    void record(nlohmann::ordered_json entry);

    Engine& engine_;
    JsonLinesFile file_;
    std::vector<nlohmann::ordered_json> records_;
    bool debug_ = false;
    bool initialised_ = false;
    bool hasKey_ = false;
    AttributionReceiver receiver_;
    using Listeners = std::vector<std::function<void(const AttributionRequestEvent&)>>;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

} // namespace gyrix
