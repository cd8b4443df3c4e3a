/*
 * Runs app-open ads on the Max network and, when this manager is picked, the start-up sequence of
 * the ad SDKs. That sequence is a chain of callbacks: Max is configured and initialised, its
 * completion takes the start-up decision and loads the first Max ads, and Admob follows if a
 * format uses it. Load, display and dismiss events are passed to steps inherited from
 * OpenAdsManager, while revenue and click reporting is done here. The flag
 * flg_loadOpenAdonStartUpForInterLoading links start-up to the load handlers: the first load
 * result, good or bad, clears it.
 */
#include "ads/MaxOpenAds.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"
#include "sdk/AdmobSdk.h"

namespace gyrix {

using AdStatus = FirebaseManager::AdStatus;
using AdFormats = FirebaseManager::AdFormats;

const FieldTableBase& MaxOpenAds::fields() {
    static const FieldTable<MaxOpenAds> table{"App-open ads on the Max network; runs the start-up "
                                              "ad flow when remote configuration picks it."};
    return table;
}

MaxOpenAds* MaxOpenAds::Instance() {
    return _Instance.find();
}

MaxOpenAds* MaxOpenAds::Instance(Engine& engine) {
    return _Instance.find(engine);
}

void MaxOpenAds::Start() {
    // The handlers test this Ref before each call, so an event that outlives the component is
    // ignored.
    Ref<MaxOpenAds> self(this);
    MaxAppOpenEvents& events = MaxSdk::of(engine()).appOpenEvents();
    events.OnAdDisplayedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->HandleAdDidPresentFullScreenContent(id, info);
    });
    events.OnAdDisplayFailedEvent.add(
        [self](const std::string& id, const MaxErrorInfo& error, const MaxAdInfo& info) {
            if (self) self->HandleAdFailedToPresentFullScreenContent(id, error, info);
        });
    events.OnAdHiddenEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->HandleAdDidDismissFullScreenContent(id, info);
    });
    events.OnAdLoadFailedEvent.add([self](const std::string& id, const MaxErrorInfo& error) {
        if (self) self->onOpenAdFailed(id, error);
    });
    events.OnAdLoadedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->onOpenAdLoaded(id, info);
    });
    events.OnAdRevenuePaidEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnAdRevenuePaidEvent(id, info);
    });
    events.OnAdClickedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->onClick(id, info);
    });
}

// ---- Start-up path B -------------------------------------------------------------------

void MaxOpenAds::InternalOpeanAdOnStartup() {
    HubState& h = hub();
    MaxSdk& max = MaxSdk::of(engine());
    Ref<MaxOpenAds> self(this);
    // Registered before InitializeSdk, so the completion cannot slip past unheard. The key, user
    // settings and age flag are likewise set first, so that initialisation starts with them in
    // place.
    max.OnSdkInitializedEvent([self] {
        if (self) self->onMaxInitialised();
    });
    max.SetSdkKey(h.ApplovinSDKKey);
    max.SetHasUserConsent(true);
    max.SetUserId("USER_ID");
    max.SetIsAgeRestrictedUser(h.isChildDirected);
    max.InitializeSdk();
}

void MaxOpenAds::onMaxInitialised() {
    HubState& h = hub();
    log("Max SDK Initted.");
    // The decision is taken before loadFirstMaxAds requests anything, and it is given the flag
    // that the load handlers later consume.
    startUpDecision(flg_loadOpenAdonStartUpForInterLoading);
    loadFirstMaxAds();
    if (h.isTestModeEnabled) MaxSdk::of(engine()).ShowMediationDebugger();
    // One Admob format is enough to bring up the second SDK. With all four false, this path
    // neither initialises Admob nor sets AdmobSDKInitialized.
    if (h.isBannerAdmob || h.areRewardedAdmob || h.areIntertitialsAdmob || h.isRVInterAdmob) {
        initAdmobForOtherFormats();
        return;
    }
    log("Admob Not Inited for Banners.");
}

void MaxOpenAds::initAdmobForOtherFormats() {
    AdmobSdk& admob = AdmobSdk::of(engine());
    // Set before Initialize so that Admob's ad events come in on the main thread, where handlers
    // can touch engine objects and hub state.
    admob.SetRaiseAdEventsOnMainThread(true);
    Ref<MaxOpenAds> self(this);
    admob.Initialize([self] {
        if (!self) return;
        HubState& h = self->hub();
        self->log(h.areIntertitialsAdmob || h.areRewardedAdmob
                      ? "Admob Inited for Inters or Rewarded."
                      : "Admob Inited for Banners.");
        // Set before the first loads, so code reached from them already sees Admob as ready.
        h.AdmobSDKInitialized = true;
        self->loadFirstAdmobAds();
    });
}

// ---- Loading ----------------------------------------------------------------------------

void MaxOpenAds::LoadOpenAds() {
    // Returns at once; the result comes back through onOpenAdLoaded or onOpenAdFailed.
    log("Loading Open Ads. ");
    MaxSdk::of(engine()).LoadAppOpenAd(hub().ApplovinOpenAdID);
}

// Asks the SDK each time instead of keeping a copy of the state that could go stale.
bool MaxOpenAds::adHeld() {
    return MaxSdk::of(engine()).IsAppOpenAdReady(hub().ApplovinOpenAdID);
}

void MaxOpenAds::onOpenAdFailed(const std::string&, const MaxErrorInfo& error) {
    loadFailed(error.Message);
    if (flg_loadOpenAdonStartUpForInterLoading) {
        // No start-up ad will end: the first interstitial may come at once.
        flg_loadOpenAdonStartUpForInterLoading = false;
        HubState& h = hub();
        // Back-dates the last ad by exactly the interstitial interval. With adTimerInter 30 and
        // the clock at 12:00:00, the stored time is 11:59:30, so a 30-second wait counts as over.
        // Later failures find the flag cleared and leave the time alone.
        h.lastAdShownTime = engine().clock().utcNow() - std::chrono::seconds(h.adTimerInter);
        log("Setting LAST at onOpenAdFailed");
    }
}

void MaxOpenAds::onOpenAdLoaded(const std::string&, const MaxAdInfo&) {
    loadSucceeded();
    // Applies to the first load of the start-up alone: flg_temp records that it succeeded, and
    // later loads skip this block. The interstitial time is not moved here, unlike after a
    // failure.
    if (flg_loadOpenAdonStartUpForInterLoading) {
        flg_temp = true;
        flg_loadOpenAdonStartUpForInterLoading = false;
    }
}

// ---- Showing and the ad's events ---------------------------------------------------------

void MaxOpenAds::showOpenAdInternal() {
    HubState& h = hub();
    // Logged before the readiness check, so attempts that end without an ad are counted as
    // requests too.
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdRequest, AdFormats::OpenAd,
                                                      h.Placeholder_OpenAd, nullptr);
    MaxSdk& max = MaxSdk::of(engine());
    if (max.IsAppOpenAdReady(h.ApplovinOpenAdID)) {
        // Raised only once an ad is ready, so a failed attempt does not leave the background on
        // screen. The hub may have no background object, hence the test.
        if (h.OpenAdBG) h.OpenAdBG->setActive(true);
        max.ShowAppOpenAd(h.ApplovinOpenAdID);
        return;
    }
    log("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
}

// The display handlers strip the event down to the inherited step; the unit id and ad info are not
// used.
void MaxOpenAds::HandleAdDidPresentFullScreenContent(const std::string&, const MaxAdInfo&) {
    displayed();
}

void MaxOpenAds::HandleAdFailedToPresentFullScreenContent(const std::string&,
                                                          const MaxErrorInfo& error,
                                                          const MaxAdInfo&) {
    failedToPresent(error.Message);
}

void MaxOpenAds::HandleAdDidDismissFullScreenContent(const std::string&, const MaxAdInfo&) {
    dismissed("Setting LAST at HandleAdDidDismissFullScreenContent ");
}

void MaxOpenAds::OnAdRevenuePaidEvent(const std::string&, const MaxAdInfo& adInfo) {
    HubState& h = hub();
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    // Only the impression depends on this check. The first-session count, both trackers and the
    // AdPaid event run either way, whereas the banners' onPaid puts AdPaid behind the check as
    // well.
    if (firebase.isFirebaseOkToUse()) firebase.logMaxAdImpression(adInfo);
    FirebaseManager::Instance(engine())->logFirstSessionImpression(AdFormats::OpenAd);
    Quorvex_Adjust::Instance(engine())->trackMaxRevenue(adInfo);
    Quorvex_AppsFlyer::Instance(engine())->trackMaxRevenue(adInfo);
    firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::OpenAd, h.Placeholder_OpenAd, &adInfo);
    log("OnAdRevenuePaidEvent done");
}

void MaxOpenAds::onClick(const std::string&, const MaxAdInfo& adInfo) {
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdClick, AdFormats::OpenAd,
                                                      hub().Placeholder_OpenAd, &adInfo);
}

} // namespace gyrix
