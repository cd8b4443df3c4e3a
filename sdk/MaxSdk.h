#pragma once

#include "sdk/AdNetworkTypes.h"
#include "sdk/MaxAdInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gyrix {

class Engine;

// The Max network's SDK as the ad managers use it. Every event is delivered
// later, on the main thread, in the frame's service-event stage: never inside
// the call that caused it.

struct MaxErrorInfo {
    std::string Message;
};

struct MaxReward {
    std::string Label;
    int Amount = 0;
};

struct MaxColor {
    float r = 0, g = 0, b = 0, a = 1; // each 0..1
};

// A global event source: every handler added is called for every unit of
// the format (handlers are not filtered by unit id), in the order added.
template <class... Args> class MaxEvent {
public:
    void add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void raise(const Args&... args) const {
        // A copy: a handler may add another one.
        std::vector<std::function<void(Args...)>> handlers = handlers_;
        for (auto& h : handlers)
            h(args...);
    }
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

using MaxAdEvent = MaxEvent<std::string, MaxAdInfo>;
using MaxAdErrorEvent = MaxEvent<std::string, MaxErrorInfo>;
using MaxDisplayFailedEvent = MaxEvent<std::string, MaxErrorInfo, MaxAdInfo>;

// The full-screen formats' events: interstitials and app-open ads.
struct MaxFullScreenEvents {
    MaxAdEvent OnAdLoadedEvent;
    MaxAdErrorEvent OnAdLoadFailedEvent;
    MaxAdEvent OnAdDisplayedEvent;
    MaxAdEvent OnAdClickedEvent;
    MaxAdEvent OnAdHiddenEvent;
    MaxDisplayFailedEvent OnAdDisplayFailedEvent;
    MaxAdEvent OnAdRevenuePaidEvent;
};
using MaxInterstitialEvents = MaxFullScreenEvents;
using MaxAppOpenEvents = MaxFullScreenEvents;

struct MaxRewardedEvents : MaxFullScreenEvents {
    MaxEvent<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;
};

// Banners and medium rectangles.
struct MaxAdViewEvents {
    MaxAdEvent OnAdLoadedEvent;
    MaxAdErrorEvent OnAdLoadFailedEvent;
    MaxAdEvent OnAdClickedEvent;
    MaxAdEvent OnAdRevenuePaidEvent;
};

class MaxSdk {
public:
    virtual ~MaxSdk() = default;

    // The run's binding: the real SDK when one is installed, else the stand-in.
    static MaxSdk& get();
    static MaxSdk& of(Engine& engine); // the same, for that engine's run
    // Puts a binding in place for the run of the calling thread's engine, not
    // the process (null: the stand-in again); see SdkBinding.
    static void use(std::unique_ptr<MaxSdk> sdk);

    // Initialisation and privacy. The key and the privacy settings are set
    // before InitializeSdk; the initialised handlers run once it is ready.
    virtual void OnSdkInitializedEvent(std::function<void()> handler) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ShowMediationDebugger() = 0;

    // Global event sources per format.
    virtual MaxInterstitialEvents& interstitialEvents() = 0;
    virtual MaxRewardedEvents& rewardedEvents() = 0;
    virtual MaxAppOpenEvents& appOpenEvents() = 0;
    virtual MaxAdViewEvents& bannerEvents() = 0;
    virtual MaxAdViewEvents& mrecEvents() = 0;

    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) = 0;
    virtual void ShowInterstitial(const std::string& unitId) = 0;

    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) = 0;
    virtual void ShowRewardedAd(const std::string& unitId) = 0;

    virtual void LoadAppOpenAd(const std::string& unitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& unitId) = 0;
    virtual void ShowAppOpenAd(const std::string& unitId) = 0;

    // One banner per unit id: creating it again replaces it.
    virtual void CreateBanner(const std::string& unitId, MaxBannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, MaxColor color) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void DestroyBanner(const std::string& unitId) = 0;

    virtual void CreateMRec(const std::string& unitId, MaxAdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& unitId) = 0;
    virtual void DestroyMRec(const std::string& unitId) = 0;
};

} // namespace gyrix
