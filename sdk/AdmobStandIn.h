#pragma once

#include "sdk/AdmobSdk.h"

namespace gyrix {

class Engine;

// The Admob network on this machine, answering as the device profile's
// "admob" member says (initialisation and load time, fill, revenue per
// impression) and showing full-screen ads to the profile's "viewer".
// Every answer goes through the service queue.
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

private:
    template <class Ad> void load(const std::string& unitId, AdmobLoadCompletion<Ad> completed);
    void warnIfNotOnMainThread(const std::string& unitId) const;

    Engine& engine_;
    bool mainThread_ = false;
};

} // namespace gyrix
