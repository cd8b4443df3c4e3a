#pragma once

#include "sdk/AdNetworkTypes.h"
#include "sdk/AdmobAdValue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace gyrix {

class Engine;

// The Admob network's SDK as the ad managers use it. Every completion and
// event is delivered later, on the main thread, in the frame's service-event
// stage: never inside the call that caused it.

struct AdmobAdRequest {
    std::map<std::string, std::string> Extras; // network extras, e.g. "collapsible" = "top"
};

struct AdmobAdError {
    std::string message;
};

struct AdmobReward {
    std::string Type;
    double Amount = 0;
};

// The handlers a full-screen ad raises once it is shown. An empty handler is
// not called; setting one to nullptr detaches it.
struct AdmobFullScreenEvents {
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(const AdmobAdError&)> OnAdFullScreenContentFailed;
    std::function<void(const AdmobAdValue&)> OnAdPaid;
};

// One loaded full-screen ad. A destroyed ad raises nothing more.
class AdmobFullScreenAd : public AdmobFullScreenEvents {
public:
    virtual ~AdmobFullScreenAd() = default;
    // Whether the ad may be shown now; the network may raise an error here.
    virtual bool CanShowAd() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0; // the response information as text
};

class AdmobInterstitialAd : public AdmobFullScreenAd {
public:
    virtual void Show() = 0;
};

class AdmobAppOpenAd : public AdmobFullScreenAd {
public:
    virtual void Show() = 0;
};

// Rewarded formats: `onReward` is called when the viewer earns the reward.
class AdmobRewardedAd : public AdmobFullScreenAd {
public:
    virtual void Show(std::function<void(const AdmobReward&)> onReward) = 0;
};

class AdmobRewardedInterstitialAd : public AdmobFullScreenAd {
public:
    virtual void Show(std::function<void(const AdmobReward&)> onReward) = 0;
};

// A banner view at its anchor. A click arrives as OnAdFullScreenContentOpened.
// A destroyed view, or one whose handlers are detached, raises nothing more.
class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdmobAdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdmobAdValue&)> OnAdPaid;

    virtual void LoadAd(const AdmobAdRequest& request) = 0;
    virtual void Destroy() = 0;
};

// A load completes with the ad, or with an error, or (as the network may) with neither.
template <class Ad>
using AdmobLoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<AdmobAdError>)>;

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;

    // The run's binding: the real SDK when one is installed, else the stand-in.
    static AdmobSdk& get();
    static AdmobSdk& of(Engine& engine); // the same, for that engine's run
    // Puts a binding in place for the run of the calling thread's engine, not
    // the process (null: the stand-in again); see SdkBinding.
    static void use(std::unique_ptr<AdmobSdk> sdk);

    // Ad events are raised on the main thread from now on. Set it before the
    // first ad request.
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    // `completed` runs once the SDK is ready (it may never run).
    virtual void Initialize(std::function<void()> completed) = 0;

    virtual void loadInterstitialAd(const std::string& unitId, const AdmobAdRequest& request,
                                    AdmobLoadCompletion<AdmobInterstitialAd> completed) = 0;
    virtual void loadRewardedAd(const std::string& unitId, const AdmobAdRequest& request,
                                AdmobLoadCompletion<AdmobRewardedAd> completed) = 0;
    virtual void
    loadRewardedInterstitialAd(const std::string& unitId, const AdmobAdRequest& request,
                               AdmobLoadCompletion<AdmobRewardedInterstitialAd> completed) = 0;
    virtual void loadAppOpenAd(const std::string& unitId, const AdmobAdRequest& request,
                               AdmobLoadCompletion<AdmobAppOpenAd> completed) = 0;

    virtual std::shared_ptr<AdmobBannerView>
    createBannerView(const std::string& unitId, AdmobAdSize size, AdmobAdPosition position) = 0;
    // The anchored adaptive banner size for the current orientation at full screen width.
    virtual AdmobAdSize currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth() = 0;
};

// Whether a held ad may be shown; an error raised by the network's check
// counts as "no", so it never reaches the game.
bool admobCanShow(AdmobFullScreenAd& ad);

} // namespace gyrix
