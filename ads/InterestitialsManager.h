#pragma once

#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobSdk.h"
#include "sdk/MaxSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

class HubState;

// Loads and shows full-screen interstitials on the network the hub's
// areIntertitialsAdmob names, and reports each ad's life to analytics and the
// revenue trackers. A companion of the hub for the whole run.
class InterestitialsManager : public Component {
    GYRIX_COMPONENT(InterestitialsManager)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static InterestitialsManager* Instance();
    static InterestitialsManager* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();                  // none but its meaning

    std::function<void()> InterAdClosedCallBack; // run at the end of the next interstitial
    int retryAttempt = 0;                        // Max load failures in this run; never reset
    std::shared_ptr<AdmobInterstitialAd> AdmobInterestitialAd;
    bool interAdClosed = false; // the Admob close, handed to the next frame
    double retryDelay = 0;      // seconds: delay of the last Max retry

    void loadInterestitials();
    void loadAdmobInterAd();
    bool isInterestitialReadyToShow();
    bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);

    // The Max network's interstitial events (for every interstitial unit).
    void MaxOnInterstitialLoadedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxOnInterstitialLoadFailedEvent(const std::string& adUnitId, const MaxErrorInfo& error);
    void MaxOnInterstitialDisplayedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxOnInterstitialClickedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxOnInterstitialHiddenEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void MaxOnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                 const MaxErrorInfo& error,
                                                 const MaxAdInfo& adInfo);
    void MaxOnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impressionData);

    void log(std::string_view msg);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void registerAdmobHandlers(AdmobInterstitialAd& ad);
    void onAdmobClosed();
    void onAdmobPaid(const AdmobAdValue& value);
    static constexpr RunInstance<InterestitialsManager> _Instance{};
};

} // namespace gyrix
