/*
 * Loads interstitials on Admob or Max, shows them, and tells the caller when one has closed. The
 * hub's areIntertitialsAdmob flag is read afresh at each load, readiness check and show, so the
 * network can change during a run. ShowInterestitial stores the caller's callback and pauses open
 * ads; the close event stamps the time, asks for the next ad, runs or schedules the callback and
 * ends the pause. Max events arrive through handlers registered once in Start, Admob events
 * through handlers set on each loaded ad.
 */
#include "ads/InterestitialsManager.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

using AdStatus = FirebaseManager::AdStatus;
using AdFormats = FirebaseManager::AdFormats;

const FieldTableBase& InterestitialsManager::fields() {
    static const FieldTable<InterestitialsManager> table(
        "Loads and shows interstitials on the network the hub names; a companion of the hub.");
    return table;
}

InterestitialsManager* InterestitialsManager::Instance() {
    return _Instance.find();
}

InterestitialsManager* InterestitialsManager::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// A companion of the hub: it lives, as the hub does, for the whole run. A
// splash scene loaded again brings a second one, whose handlers would count
// every network event twice: it goes at once.
void InterestitialsManager::Awake() {
    if (Instance(engine()) != this) return engine().destroy(*this);
    engine().dontDestroyOnLoad(gameObject());
}

void InterestitialsManager::log(std::string_view msg) {
    if (HubState* hub = HubState::Instance(engine())) hub->log(msg);
}

void InterestitialsManager::Start() {
    // Registered once for the run whatever the network flag says now: remote
    // configuration may move interstitials to Max later, and without the
    // handlers their closes would never reload or end the open-ad pause.
    Ref<InterestitialsManager> self(this);
    // These events belong to the SDK and not to a single ad, so they cover later ads without being
    // registered again. The handlers reach the component through a Ref that they test at each
    // event.
    MaxInterstitialEvents& events = MaxSdk::of(engine()).interstitialEvents();
    events.OnAdLoadedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->MaxOnInterstitialLoadedEvent(id, info);
    });
    events.OnAdLoadFailedEvent.add([self](const std::string& id, const MaxErrorInfo& error) {
        if (self) self->MaxOnInterstitialLoadFailedEvent(id, error);
    });
    events.OnAdDisplayedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->MaxOnInterstitialDisplayedEvent(id, info);
    });
    events.OnAdClickedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->MaxOnInterstitialClickedEvent(id, info);
    });
    events.OnAdHiddenEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->MaxOnInterstitialHiddenEvent(id, info);
    });
    events.OnAdDisplayFailedEvent.add(
        [self](const std::string& id, const MaxErrorInfo& error, const MaxAdInfo& info) {
            if (self) self->MaxOnInterstitialAdFailedToDisplayEvent(id, error, info);
        });
    events.OnAdRevenuePaidEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->MaxOnAdRevenuePaidEvent(id, info);
    });
}

// Runs the closing callback for Admob ads: onAdmobClosed only raises interAdClosed, and the
// callback follows here in the frame step. The Max close handler calls it directly instead.
void InterestitialsManager::Update() {
    if (!interAdClosed) return;
    // The copy keeps the function alive while it runs, even if the callback assigns
    // InterAdClosedCallBack, which would destroy the one stored there.
    std::function<void()> callback = InterAdClosedCallBack;
    interAdClosed = false;
    if (callback) callback();
    InterAdClosedCallBack = nullptr;
}

// ---- Loading -------------------------------------------------------------------

void InterestitialsManager::loadInterestitials() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    if (hub->areIntertitialsAdmob) {
        FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdRequest,
                                                          AdFormats::Interestitial, {}, nullptr);
        loadAdmobInterAd();
        return;
    }
    MaxSdk::of(engine()).LoadInterstitial(hub->ApplovoinInterestitialUnitID);
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial,
                                                      {}, nullptr);
}

void InterestitialsManager::loadAdmobInterAd() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // An ad still held is destroyed first, so at most one Admob interstitial is kept; the slot
    // then stays empty until a load succeeds.
    if (AdmobInterestitialAd) {
        AdmobInterestitialAd->Destroy();
        AdmobInterestitialAd.reset();
    }
    Ref<InterestitialsManager> self(this);
    AdmobSdk::of(engine()).loadInterstitialAd(
        hub->AdmobInterID, AdmobAdRequest{},
        [self](std::shared_ptr<AdmobInterstitialAd> ad, std::optional<AdmobAdError> error) {
            if (!self) return;
            // A missing ad or an error counts as failure, and the slot stays empty. Nothing is
            // scheduled here; the next readiness check or show request that finds no ad loads
            // again.
            if (!ad || error) {
                self->log("AdmobInterHandleFailedToReceiveAd event received with message: " +
                          (error ? error->message : std::string()));
                return;
            }
            self->AdmobInterestitialAd = ad;
            self->log("AdmobInterHandleAdLoaded event received");
            self->registerAdmobHandlers(*ad);
        });
}

void InterestitialsManager::MaxOnInterstitialLoadFailedEvent(const std::string&,
                                                             const MaxErrorInfo& error) {
    log("InterHandleFailedToReceiveAd event received with message: " + error.Message);
    ++retryAttempt;
    // Doubles with each failure up to 64 seconds: the first failure waits 2, the second 4, the
    // sixth and later ones 64.
    retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    // The retry is named by a string, so a rename must be made here as well. Going through
    // loadInterestitials means the network flag is read again: if interstitials moved to Admob
    // during the wait, the retry loads there.
    Invoke("loadInterestitials", float(retryDelay));
}

// ---- Readiness and showing -----------------------------------------------------

bool InterestitialsManager::isInterestitialReadyToShow() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return false;
    bool ready = hub->areIntertitialsAdmob
                     ? AdmobInterestitialAd && admobCanShow(*AdmobInterestitialAd)
                     : MaxSdk::of(engine()).IsInterstitialReady(hub->ApplovoinInterestitialUnitID);
    // Asking has a side effect: each answer of not ready also requests a load, so a caller polling
    // every frame would send a request every frame.
    if (!ready) loadInterestitials();
    return ready;
}

// Returns true once the network has been told to show, not when the ad has been seen or closed.
// False means that the time check refused, no ad was ready, or there is no hub.
bool InterestitialsManager::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return false;
    // A callback given now runs at the end of the next interstitial shown,
    // even when this request is refused.
    if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
    // Comes after the callback is stored and before any load, so a refusal on time keeps the
    // callback and requests no ad.
    if (!hub->canShowInterBecauseOfTimeCheck()) {
        log("Cannot Show Ads because of time.");
        return false;
    }
    if (hub->areIntertitialsAdmob) {
        if (AdmobInterestitialAd && admobCanShow(*AdmobInterestitialAd)) {
            // The pause goes up before Show, and the close and display-failure handlers end it.
            // Another way for an ad to end would have to do the same, or the pause would be left
            // standing.
            hub->pauseOpenAdsTemporarily();
            AdmobInterestitialAd->Show();
            return true;
        }
    } else if (MaxSdk::of(engine()).IsInterstitialReady(hub->ApplovoinInterestitialUnitID)) {
        hub->pauseOpenAdsTemporarily();
        MaxSdk::of(engine()).ShowInterstitial(hub->ApplovoinInterestitialUnitID);
        return true;
    }
    // Reached on either network when no ad is ready. The load requested here serves a later call;
    // this one still returns false.
    log("Inter Ad Failed to Show.");
    loadInterestitials();
    return false;
}

// ---- Max events ------------------------------------------------------------------

void InterestitialsManager::MaxOnInterstitialLoadedEvent(const std::string&, const MaxAdInfo&) {
    log("Inter Ad Loaded.");
}

void InterestitialsManager::MaxOnInterstitialDisplayedEvent(const std::string&, const MaxAdInfo&) {
    log("InterHandleAdOpening event received");
}

void InterestitialsManager::MaxOnInterstitialClickedEvent(const std::string&,
                                                          const MaxAdInfo& adInfo) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdClick, AdFormats::Interestitial,
                                                      hub->Placeholder_Inter, &adInfo);
}

void InterestitialsManager::MaxOnInterstitialHiddenEvent(const std::string&, const MaxAdInfo&) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    log("InterHandleAdClosed event received");
    // Overwrites the stamp the paid event left, so the time kept is that of the close.
    hub->lastAdShownTime = engine().clock().utcNow();
    loadInterestitials();
    // Lowered before the callback, so that code run by it already finds no ad marked as showing.
    hub->AdShowingAtTheMoment = false;
    if (InterAdClosedCallBack) InterAdClosedCallBack();
    InterAdClosedCallBack = nullptr;
    hub->enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::MaxOnInterstitialAdFailedToDisplayEvent(const std::string&,
                                                                    const MaxErrorInfo&,
                                                                    const MaxAdInfo&) {
    // Ends the pause ShowInterestitial raised, since an ad that failed to display has no close to
    // do it. The stored callback is kept for the next interstitial.
    if (HubState* hub = HubState::Instance(engine()))
        hub->enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::MaxOnAdRevenuePaidEvent(const std::string&,
                                                    const MaxAdInfo& impressionData) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    // The check guards only the impression log; the paid event and the first-session call below
    // are made whatever it says.
    if (firebase.isFirebaseOkToUse()) {
        firebase.logMaxAdImpression(impressionData);
        log("OnAdRevenuePaidEvent done");
    }
    hub->lastAdShownTime = engine().clock().utcNow();
    // The flag goes up with the revenue event, not the display event, and comes down at the close.
    hub->AdShowingAtTheMoment = true;
    firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, hub->Placeholder_Inter,
                          &impressionData);
    firebase.logFirstSessionImpression(AdFormats::Interestitial);
    Quorvex_Adjust::Instance(engine())->trackMaxRevenue(impressionData);
    Quorvex_AppsFlyer::Instance(engine())->trackMaxRevenue(impressionData);
    log("OnAdRevenuePaidEvent done");
}

// ---- Admob events ----------------------------------------------------------------

void InterestitialsManager::registerAdmobHandlers(AdmobInterstitialAd& ad) {
    // Admob events hang on the ad object, so each newly loaded ad needs its own handlers, unlike
    // the Max ones set once in Start.
    Ref<InterestitialsManager> self(this);
    ad.OnAdFullScreenContentOpened = [self] {
        if (self) self->log("AdmobInterHandleAdOpening event received");
    };
    ad.OnAdFullScreenContentClosed = [self] {
        if (self) self->onAdmobClosed();
    };
    ad.OnAdImpressionRecorded = [self] {
        if (self) self->log("AdmobInterHandleAdRecorded event received");
    };
    ad.OnAdClicked = [self] {
        if (!self) return;
        self->log("AdmobInterHandleAdClicked event received");
        if (HubState* hub = HubState::Instance(self->engine()))
            FirebaseManager::Instance(self->engine())
                ->logAdmobData(AdStatus::AdClick, AdFormats::Interestitial, hub->Placeholder_Inter,
                               nullptr);
    };
    ad.OnAdFullScreenContentFailed = [self](const AdmobAdError& error) {
        if (!self) return;
        self->log("AdmobInterHandleAdFailedToShowAd event received with error: " + error.message);
        if (HubState* hub = HubState::Instance(self->engine()))
            hub->enableOpenAdsWhichWereTemporarilyPaused();
    };
    ad.OnAdPaid = [self](const AdmobAdValue& value) {
        if (self) self->onAdmobPaid(value);
    };
}

void InterestitialsManager::onAdmobClosed() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    log("AdmobInterHandleAdClosed event received");
    hub->lastAdShownTime = engine().clock().utcNow();
    // The request goes through loadInterestitials, not loadAdmobInterAd, so the next ad comes from
    // the network the hub names now, which may be Max.
    loadInterestitials();
    hub->AdShowingAtTheMoment = false;
    // Only marks the close; a later Update runs the callback, outside the ad's own event.
    interAdClosed = true;
    hub->enableOpenAdsWhichWereTemporarilyPaused();
}

// The Admob counterpart of MaxOnAdRevenuePaidEvent: the same time stamp and showing flag on the
// hub, then Firebase and both revenue trackers with the value as it came.
void InterestitialsManager::onAdmobPaid(const AdmobAdValue& value) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    hub->lastAdShownTime = engine().clock().utcNow();
    hub->AdShowingAtTheMoment = true;
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    firebase.logFirstSessionImpression(AdFormats::Interestitial);
    firebase.logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, hub->Placeholder_Inter,
                          &value);
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(value);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(value);
}

} // namespace gyrix
