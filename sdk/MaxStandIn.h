#pragma once

#include "sdk/AdNetworkProfile.h"
#include "sdk/MaxSdk.h"

#include <map>
#include <utility>

namespace gyrix {

class AdScreen;
class AdTraffic;
class Engine;

// The Max network on this machine, steered by the device profile's "max"
// member like the Admob stand-in. As the SDK does, it keeps one ad of a
// full-screen format per unit id, used up by its show or by a failed
// display, and one banner (or medium rectangle) per unit id: creating it
// again replaces it; a banner created before the SDK finished initialising is
// answered all the same. The global event sources reach every handler
// whatever the unit id. Events arrive only in the frame's service-event
// stage; everything received and raised is recorded (AdTraffic).
class MaxStandIn : public MaxSdk {
public:
    explicit MaxStandIn(Engine& engine);

    void OnSdkInitializedEvent(std::function<void()> handler) override;
    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& userId) override;
    void SetHasUserConsent(bool consent) override;
    void SetIsAgeRestrictedUser(bool restricted) override;
    void SetDoNotSell(bool doNotSell) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void ShowMediationDebugger() override;

    MaxInterstitialEvents& interstitialEvents() override { return interstitial_; }
    MaxRewardedEvents& rewardedEvents() override { return rewarded_; }
    MaxAppOpenEvents& appOpenEvents() override { return appOpen_; }
    MaxAdViewEvents& bannerEvents() override { return banner_; }
    MaxAdViewEvents& mrecEvents() override { return mrec_; }

    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) override;
    void ShowInterstitial(const std::string& unitId) override;
    void LoadRewardedAd(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) override;
    void ShowRewardedAd(const std::string& unitId) override;
    void LoadAppOpenAd(const std::string& unitId) override;
    bool IsAppOpenAdReady(const std::string& unitId) override;
    void ShowAppOpenAd(const std::string& unitId) override;

    void CreateBanner(const std::string& unitId, MaxBannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& unitId, MaxColor color) override;
    void ShowBanner(const std::string& unitId) override;
    void DestroyBanner(const std::string& unitId) override;
    void CreateMRec(const std::string& unitId, MaxAdViewPosition position) override;
    void ShowMRec(const std::string& unitId) override;
    void DestroyMRec(const std::string& unitId) override;

private:
    using Key = std::pair<std::string, std::string>; // format, unit id
    struct View {
        int generation = 0; // a new creation replaces the answer still on its way
        std::string anchor;
        bool loaded = false, shown = false;
        bool adaptive = false;
        MaxColor background{0, 0, 0, 0};
    };

    MaxFullScreenEvents& eventsOf(const std::string& format);
    MaxAdInfo info(const std::string& format, const std::string& unitId) const;
    void load(const std::string& format, const std::string& unitId);
    bool isReady(const std::string& format, const std::string& unitId);
    void show(const std::string& format, const std::string& unitId);

    MaxAdViewEvents& viewEventsOf(const std::string& format);
    void createView(const std::string& format, const std::string& unitId, std::string anchor);
    void answerView(const std::string& format, const std::string& unitId,
                    const AdNetworkProfile::LoadAnswer& answer);
    void putOnScreen(const std::string& format, const std::string& unitId, const View& view);
    void showView(const std::string& format, const std::string& unitId);
    void destroyView(const std::string& format, const std::string& unitId);

    Engine& engine_;
    AdTraffic& traffic_;
    AdScreen& screen_;
    AdNetworkProfile profile_{engine_, "max"};

    std::vector<std::function<void()>> initHandlers_;
    bool initialized_ = false;
    MaxInterstitialEvents interstitial_;
    MaxRewardedEvents rewarded_;
    MaxAppOpenEvents appOpen_;
    MaxAdViewEvents banner_;
    MaxAdViewEvents mrec_;
    std::map<Key, bool> ready_;
    std::map<Key, View> views_;
};

} // namespace gyrix
