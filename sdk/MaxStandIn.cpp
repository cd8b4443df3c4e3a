#include "sdk/MaxStandIn.h"

#include "engine/core/Log.h"
#include "sdk/AdViewer.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

MaxAdInfo MaxStandIn::adInfo(const std::string& unitId, const std::string& format) const {
    const DeviceProfile& profile = DeviceProfile::get();
    return {unitId, format, profile.at("max.network").get<std::string>(),
            profile.at("max.revenue").get<double>()};
}

// ---- Initialisation and privacy -----------------------------------------------------

void MaxStandIn::OnSdkInitializedEvent(std::function<void()> handler) {
    initializedHandlers_.push_back(std::move(handler));
}
void MaxStandIn::SetSdkKey(const std::string&) {}
void MaxStandIn::SetUserId(const std::string&) {}
void MaxStandIn::SetHasUserConsent(bool) {}
void MaxStandIn::SetIsAgeRestrictedUser(bool) {}
void MaxStandIn::SetDoNotSell(bool) {}

void MaxStandIn::InitializeSdk() {
    if (initialized_ || initializing_) return;
    float seconds = AdNetworkProfile::fromProfile("max").initSeconds;
    if (seconds < 0) return; // a profile that never completes initialisation
    initializing_ = true;
    ServiceQueue::get().post(seconds, [this] {
        initialized_ = true;
        initializing_ = false;
        std::vector<std::function<void()>> handlers = initializedHandlers_;
        for (auto& handler : handlers)
            if (handler) handler();
    });
}

void MaxStandIn::ShowMediationDebugger() {
    Log::get().info("Max stand-in: mediation debugger opened");
}

// ---- Full-screen formats ------------------------------------------------------------

void MaxStandIn::load(Format& format, const std::string& unitId) {
    AdNetworkProfile network = AdNetworkProfile::fromProfile("max");
    bool filled = network.drawFill();
    MaxAdInfo info = adInfo(unitId, format.name);
    ServiceQueue::get().post(network.loadSeconds, [&format, unitId, filled, info] {
        if (!filled) return format.events->OnAdLoadFailedEvent.raise(unitId, {"No fill"});
        format.ready.insert(unitId);
        format.events->OnAdLoadedEvent.raise(unitId, info);
    });
}

void MaxStandIn::show(Format& format, const std::string& unitId) {
    MaxAdInfo info = adInfo(unitId, format.name);
    ServiceQueue& queue = ServiceQueue::get();
    if (!format.ready.erase(unitId)) {
        queue.post(0, [&format, unitId, info] {
            format.events->OnAdDisplayFailedEvent.raise(unitId, {"No ad is ready"}, info);
        });
        return;
    }
    AdViewer viewer = AdViewer::fromProfile();
    MaxFullScreenEvents* events = format.events;
    queue.post(0, [events, unitId, info] {
        events->OnAdDisplayedEvent.raise(unitId, info);
        events->OnAdRevenuePaidEvent.raise(unitId, info);
    });
    if (viewer.clicks)
        queue.post(viewer.watchSeconds / 2,
                   [events, unitId, info] { events->OnAdClickedEvent.raise(unitId, info); });
    float closeAt = viewer.watchesToEnd ? viewer.watchSeconds : viewer.watchSeconds / 2;
    if (format.reward && viewer.watchesToEnd)
        queue.post(closeAt, [reward = format.reward, unitId, info] {
            reward->raise(unitId, {"coins", 1}, info);
        });
    queue.post(closeAt, [events, unitId, info] { events->OnAdHiddenEvent.raise(unitId, info); });
}

void MaxStandIn::LoadInterstitial(const std::string& unitId) {
    load(interstitials_, unitId);
}
bool MaxStandIn::IsInterstitialReady(const std::string& unitId) {
    return interstitials_.ready.contains(unitId);
}
void MaxStandIn::ShowInterstitial(const std::string& unitId) {
    show(interstitials_, unitId);
}
void MaxStandIn::LoadRewardedAd(const std::string& unitId) {
    load(rewardeds_, unitId);
}
bool MaxStandIn::IsRewardedAdReady(const std::string& unitId) {
    return rewardeds_.ready.contains(unitId);
}
void MaxStandIn::ShowRewardedAd(const std::string& unitId) {
    show(rewardeds_, unitId);
}
void MaxStandIn::LoadAppOpenAd(const std::string& unitId) {
    load(appOpens_, unitId);
}
bool MaxStandIn::IsAppOpenAdReady(const std::string& unitId) {
    return appOpens_.ready.contains(unitId);
}
void MaxStandIn::ShowAppOpenAd(const std::string& unitId) {
    show(appOpens_, unitId);
}

// ---- Banners and medium rectangles -----------------------------------------------------

void MaxStandIn::create(AdViews& views, const std::string& unitId) {
    views.live[unitId] = ++views.created;
}

void MaxStandIn::showView(AdViews& views, const std::string& unitId) {
    auto it = views.live.find(unitId);
    if (it == views.live.end()) return;
    AdNetworkProfile network = AdNetworkProfile::fromProfile("max");
    bool filled = network.drawFill();
    MaxAdInfo info = adInfo(unitId, views.name);
    int creation = it->second;
    ServiceQueue::get().post(network.loadSeconds, [&views, unitId, creation, filled, info] {
        auto live = views.live.find(unitId);
        if (live == views.live.end() || live->second != creation) return; // destroyed or replaced
        if (!filled) return views.events->OnAdLoadFailedEvent.raise(unitId, {"No fill"});
        views.events->OnAdLoadedEvent.raise(unitId, info);
        views.events->OnAdRevenuePaidEvent.raise(unitId, info);
    });
}

void MaxStandIn::CreateBanner(const std::string& unitId, MaxBannerPosition) {
    create(banners_, unitId);
}
void MaxStandIn::SetBannerExtraParameter(const std::string&, const std::string&,
                                         const std::string&) {}
void MaxStandIn::SetBannerBackgroundColor(const std::string&, MaxColor) {}
void MaxStandIn::ShowBanner(const std::string& unitId) {
    showView(banners_, unitId);
}
void MaxStandIn::DestroyBanner(const std::string& unitId) {
    banners_.live.erase(unitId);
}
void MaxStandIn::CreateMRec(const std::string& unitId, MaxAdViewPosition) {
    create(mrecs_, unitId);
}
void MaxStandIn::ShowMRec(const std::string& unitId) {
    showView(mrecs_, unitId);
}
void MaxStandIn::DestroyMRec(const std::string& unitId) {
    mrecs_.live.erase(unitId);
}

} // namespace gyrix
