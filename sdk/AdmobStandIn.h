#pragma once

#include "sdk/AdNetworkProfile.h"
#include "sdk/AdmobSdk.h"

namespace gyrix {

class AdScreen;
class AdTraffic;
class Engine;

// The Admob network on this machine, steered by the device profile's "admob"
// member: how long initialisation takes (or that it never completes), per
// format the fill, load time, load error or empty answer and display
// failure, the paid value per impression, when a rewarded format reports its
// reward and when a paid event comes against the close. Shown ads go to the
// run's AdScreen, where the viewer acts; everything received and raised is
// recorded (AdTraffic). Events arrive only in the frame's service-event stage.
class AdmobStandIn : public AdmobSdk {
public:
    explicit AdmobStandIn(Engine& engine);

    void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
    void Initialize(std::function<void()> completed) override;

    void loadInterstitialAd(const std::string& unitId, const AdmobAdRequest& request,
                            AdmobLoadCompletion<AdmobInterstitialAd> completed) override;
    void loadRewardedAd(const std::string& unitId, const AdmobAdRequest& request,
                        AdmobLoadCompletion<AdmobRewardedAd> completed) override;
    void
    loadRewardedInterstitialAd(const std::string& unitId, const AdmobAdRequest& request,
                               AdmobLoadCompletion<AdmobRewardedInterstitialAd> completed) override;
    void loadAppOpenAd(const std::string& unitId, const AdmobAdRequest& request,
                       AdmobLoadCompletion<AdmobAppOpenAd> completed) override;

    std::shared_ptr<AdmobBannerView> createBannerView(const std::string& unitId, AdmobAdSize size,
                                                      AdmobAdPosition position) override;
    AdmobAdSize currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth() override;

    // The stand-in's own parts, shared with its ads and views.
    Engine& engine() { return engine_; }
    AdTraffic& traffic() { return traffic_; }
    AdScreen& screen() { return screen_; }
    const AdNetworkProfile& profile() const { return profile_; }
    // An ad asked for before the main-thread setting: logged, and still answered.
    void checkMainThreadSetting(std::string_view format, std::string_view unitId);
    // Numbers the loaded ads' response information.
    int nextResponseNumber() { return ++responses_; }
    // The anchored adaptive size at the screen's current width.
    AdmobAdSize adaptiveSize() const;

private:
    template <class Ad>
    void load(std::string_view format, const std::string& unitId, const AdmobAdRequest& request,
              AdmobLoadCompletion<Ad> completed);

    Engine& engine_;
    AdTraffic& traffic_;
    AdScreen& screen_;
    AdNetworkProfile profile_{engine_, "admob"};
    bool mainThread_ = false;
    int responses_ = 0;
};

} // namespace gyrix
