#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

class Engine;

// The mediation platform through which an ad was served, as the attribution
// SDK names it.
enum class MediationNetwork { Max, Admob };
std::string_view mediationNetworkName(MediationNetwork network);

// One paid ad impression reported for attribution.
struct AdRevenue {
    std::string monetizationNetwork; // the network that served the ad
    MediationNetwork mediationNetwork = MediationNetwork::Max;
    double revenue = 0;                       // in `currency`, >= 0
    std::string currency;                     // ISO 4217 code
    std::map<std::string, std::string> extra; // additional text parameters
};

// What the SDK tells its receiver about how the install was attributed; each
// carries the SDK's text (conversion data or the reason of a failure).
struct AttributionReceiver {
    std::function<void(const std::string&)> onConversionDataSuccess;
    std::function<void(const std::string&)> onConversionDataFail;
    std::function<void(const std::string&)> onAppOpenAttribution;
    std::function<void(const std::string&)> onAppOpenAttributionFailure;
};

// The answer to one of the SDK's requests to its service.
struct AttributionRequestEvent {
    int statusCode = 0; // HTTP status; 200 is success
};

// The attribution service's client SDK, with its ad-revenue module. The
// receiver's callbacks and request notifications run later, on the main
// thread (never inside the call).
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void setIsDebug(bool debug) = 0;
    // `devKey` identifies the developer account; it is never logged or stored.
    virtual void initSDK(const std::string& devKey, const std::string& appId,
                         AttributionReceiver receiver) = 0;
    virtual void startSDK() = 0;
    virtual void startAdRevenue() = 0;
    virtual void setAdRevenueDebug(bool debug) = 0;
    virtual void logAdRevenue(const AdRevenue& revenue) = 0;
    // A line in the SDK's own log.
    virtual void log(std::string_view label, std::string_view text) = 0;
    // Hands over the push-messaging token, for uninstall measurement.
    virtual void updateServerUninstallToken(const std::string& token) = 0;
    // Adds a listener told of every request's answer.
    virtual void
    onRequestResponse(std::function<void(const AttributionRequestEvent&)> listener) = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static AttributionSdk& get();
    static AttributionSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<AttributionSdk> sdk);
};

} // namespace gyrix
