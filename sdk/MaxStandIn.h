#pragma once

#include "sdk/MaxSdk.h"

#include <map>
#include <set>
#include <string>

namespace gyrix {

// The Max network on this machine, answering as the device profile's "max"
// member says (initialisation and load time, fill, revenue and the serving
// network's name) and showing full-screen ads to the profile's "viewer".
// Every answer goes through the service queue.
class MaxStandIn : public MaxSdk {
public:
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
    // The loaded ads of one full-screen format, by unit id.
    struct Format {
        std::string name; // the network's format text, e.g. "INTER"
        MaxFullScreenEvents* events;
        MaxEvent<std::string, MaxReward, MaxAdInfo>* reward = nullptr;
        std::set<std::string> ready;
    };
    // A banner or medium rectangle per unit id; a new one replaces the old.
    struct AdViews {
        std::string name;
        MaxAdViewEvents* events;
        std::map<std::string, int> live; // unit id -> creation number
        int created = 0;
    };
    void load(Format& format, const std::string& unitId);
    void show(Format& format, const std::string& unitId);
    void create(AdViews& views, const std::string& unitId);
    void showView(AdViews& views, const std::string& unitId);
    MaxAdInfo adInfo(const std::string& unitId, const std::string& format) const;

    std::vector<std::function<void()>> initializedHandlers_;
    bool initialized_ = false;
    bool initializing_ = false;
    MaxInterstitialEvents interstitial_;
    MaxRewardedEvents rewarded_;
    MaxAppOpenEvents appOpen_;
    MaxAdViewEvents banner_;
    MaxAdViewEvents mrec_;
    Format interstitials_{"INTER", &interstitial_, nullptr, {}};
    Format rewardeds_{"REWARDED", &rewarded_, &rewarded_.OnAdReceivedRewardEvent, {}};
    Format appOpens_{"APPOPEN", &appOpen_, nullptr, {}};
    AdViews banners_{"BANNER", &banner_, {}, 0};
    AdViews mrecs_{"MREC", &mrec_, {}, 0};
};

} // namespace gyrix
