#include "sdk/AdmobStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "sdk/AdViewer.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <algorithm>

namespace gyrix {

namespace {

AdmobAdValue paidValue() {
    const DeviceProfile& profile = DeviceProfile::get();
    return {profile.at("admob.revenueMicros").get<int64_t>(),
            profile.at("admob.currency").get<std::string>()};
}

// A full-screen ad of the stand-in: shown once, to the profile's viewer. Its
// events are posted to the service queue and fall silent once it is destroyed.
template <class Base>
class StandInAd : public Base, public std::enable_shared_from_this<StandInAd<Base>> {
public:
    StandInAd(std::string unitId, bool rewarded)
        : unitId_(std::move(unitId)), rewarded_(rewarded) {}

    bool CanShowAd() override { return !shown_ && !destroyed_; }
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override {
        return "{ \"adUnitId\": \"" + unitId_ + "\", \"adapter\": \"stand-in\" }";
    }

    void showTo(std::function<void(const AdmobReward&)> onReward) {
        if (!CanShowAd()) {
            raise([](Base& ad) {
                if (ad.OnAdFullScreenContentFailed)
                    ad.OnAdFullScreenContentFailed({"The ad has already been shown."});
            });
            return;
        }
        shown_ = true;
        AdViewer viewer = AdViewer::fromProfile();
        AdmobAdValue value = paidValue();
        raise([](Base& ad) { call(ad.OnAdFullScreenContentOpened); });
        raise([](Base& ad) { call(ad.OnAdImpressionRecorded); });
        raise([value](Base& ad) {
            if (ad.OnAdPaid) ad.OnAdPaid(value);
        });
        if (viewer.clicks) raise([](Base& ad) { call(ad.OnAdClicked); }, viewer.watchSeconds / 2);
        float closeAt = viewer.watchesToEnd ? viewer.watchSeconds : viewer.watchSeconds / 2;
        if (rewarded_ && viewer.watchesToEnd && onReward)
            raise([onReward](Base&) { onReward({"coins", 1}); }, closeAt);
        raise([](Base& ad) { call(ad.OnAdFullScreenContentClosed); }, closeAt);
    }

private:
    static void call(const std::function<void()>& handler) {
        if (handler) handler();
    }
    void raise(std::function<void(Base&)> event, float delay = 0) {
        std::weak_ptr<StandInAd> self = this->shared_from_this();
        ServiceQueue::get().post(delay, [self, event = std::move(event)] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) event(*ad);
        });
    }

    std::string unitId_;
    bool rewarded_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class StandInInterstitial : public StandInAd<AdmobInterstitialAd> {
public:
    using StandInAd::StandInAd;
    void Show() override { showTo({}); }
};
class StandInAppOpen : public StandInAd<AdmobAppOpenAd> {
public:
    using StandInAd::StandInAd;
    void Show() override { showTo({}); }
};
class StandInRewarded : public StandInAd<AdmobRewardedAd> {
public:
    using StandInAd::StandInAd;
    void Show(std::function<void(const AdmobReward&)> onReward) override {
        showTo(std::move(onReward));
    }
};
class StandInRewardedInterstitial : public StandInAd<AdmobRewardedInterstitialAd> {
public:
    using StandInAd::StandInAd;
    void Show(std::function<void(const AdmobReward&)> onReward) override {
        showTo(std::move(onReward));
    }
};

template <class Ad> struct StandInOf;
template <> struct StandInOf<AdmobInterstitialAd> {
    using type = StandInInterstitial;
    static constexpr bool rewarded = false;
};
template <> struct StandInOf<AdmobAppOpenAd> {
    using type = StandInAppOpen;
    static constexpr bool rewarded = false;
};
template <> struct StandInOf<AdmobRewardedAd> {
    using type = StandInRewarded;
    static constexpr bool rewarded = true;
};
template <> struct StandInOf<AdmobRewardedInterstitialAd> {
    using type = StandInRewardedInterstitial;
    static constexpr bool rewarded = true;
};

// A banner view of the stand-in: a load is answered after the profile's load
// time, a loaded banner earns one impression; a destroyed view says nothing.
class StandInBannerView : public AdmobBannerView,
                          public std::enable_shared_from_this<StandInBannerView> {
public:
    void LoadAd(const AdmobAdRequest&) override {
        AdNetworkProfile network = AdNetworkProfile::fromProfile("admob");
        bool filled = network.drawFill();
        AdmobAdValue value = paidValue();
        int load = ++loads_;
        std::weak_ptr<StandInBannerView> self = shared_from_this();
        ServiceQueue::get().post(network.loadSeconds, [self, filled, value, load] {
            auto view = self.lock();
            if (!view || view->destroyed_ || view->loads_ != load) return;
            if (!filled) {
                if (view->OnBannerAdLoadFailed) view->OnBannerAdLoadFailed({"No fill."});
                return;
            }
            if (view->OnBannerAdLoaded) view->OnBannerAdLoaded();
            if (view->OnAdPaid) view->OnAdPaid(value);
        });
    }
    void Destroy() override { destroyed_ = true; }

private:
    bool destroyed_ = false;
    int loads_ = 0;
};

} // namespace

AdmobStandIn::AdmobStandIn(Engine& engine) : engine_(engine) {}

void AdmobStandIn::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    mainThread_ = onMainThread;
}

void AdmobStandIn::Initialize(std::function<void()> completed) {
    float seconds = AdNetworkProfile::fromProfile("admob").initSeconds;
    if (seconds < 0) return; // a profile that never completes initialisation
    ServiceQueue::get().post(seconds, [completed = std::move(completed)] {
        if (completed) completed();
    });
}

void AdmobStandIn::warnIfNotOnMainThread(const std::string& unitId) const {
    if (!mainThread_)
        Log::get().info("Admob stand-in: ad for '" + unitId +
                        "' requested before ad events were set to the main thread");
}

template <class Ad>
void AdmobStandIn::load(const std::string& unitId, AdmobLoadCompletion<Ad> completed) {
    warnIfNotOnMainThread(unitId);
    AdNetworkProfile network = AdNetworkProfile::fromProfile("admob");
    bool filled = network.drawFill();
    ServiceQueue::get().post(network.loadSeconds, [unitId, filled,
                                                   completed = std::move(completed)] {
        if (!completed) return;
        if (!filled) return completed(nullptr, AdmobAdError{"No fill."});
        completed(std::make_shared<typename StandInOf<Ad>::type>(unitId, StandInOf<Ad>::rewarded),
                  std::nullopt);
    });
}

void AdmobStandIn::loadInterstitialAd(const std::string& unitId, const AdmobAdRequest&,
                                      AdmobLoadCompletion<AdmobInterstitialAd> completed) {
    load(unitId, std::move(completed));
}
void AdmobStandIn::loadRewardedAd(const std::string& unitId, const AdmobAdRequest&,
                                  AdmobLoadCompletion<AdmobRewardedAd> completed) {
    load(unitId, std::move(completed));
}
void AdmobStandIn::loadRewardedInterstitialAd(
    const std::string& unitId, const AdmobAdRequest&,
    AdmobLoadCompletion<AdmobRewardedInterstitialAd> completed) {
    load(unitId, std::move(completed));
}
void AdmobStandIn::loadAppOpenAd(const std::string& unitId, const AdmobAdRequest&,
                                 AdmobLoadCompletion<AdmobAppOpenAd> completed) {
    load(unitId, std::move(completed));
}

std::shared_ptr<AdmobBannerView> AdmobStandIn::createBannerView(const std::string& unitId,
                                                                AdmobAdSize, AdmobAdPosition) {
    warnIfNotOnMainThread(unitId);
    return std::make_shared<StandInBannerView>();
}

AdmobAdSize AdmobStandIn::currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth() {
    // The network's rule of thumb: full width, a height of about a ninth of
    // it, between 50 and 90 dp.
    int width = std::max(320, Screen::of(engine_).width() / 2);
    return {width, std::clamp(width / 9, 50, 90)};
}

bool admobCanShow(AdmobFullScreenAd& ad) {
    try {
        return ad.CanShowAd();
    } catch (const std::exception& e) {
        Log::get().error(std::string("Admob: the ad cannot be shown: ") + e.what());
        return false;
    }
}

} // namespace gyrix
