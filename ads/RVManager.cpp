/*
 * Loads one rewarded video at a time from Admob or Max, shows it and pays the viewer through the
 * caller's callback. The network is chosen from the hub's flag at each call, while the reward
 * logic is common to both: a show is recorded in shows_, network events mark it as rewarded,
 * closed or failed, and decide turns those marks into an outcome. Because reward and close may
 * arrive in either order, payment waits until both are in. Showing pauses app-open ads, and the
 * close or failure handlers must resume them.
 */
#include "ads/RVManager.h"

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

const FieldTableBase& RVManager::fields() {
    static const FieldTable<RVManager> table(
        "Loads and shows rewarded videos on the network the hub names and pays the watched ones; a "
        "companion of the hub.");
    return table;
}

RVManager* RVManager::Instance() {
    return _Instance.find();
}

RVManager* RVManager::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// A companion of the hub: it lives, as the hub does, for the whole run. A
// splash scene loaded again brings a second one, whose handlers would count
// every network event twice: it goes at once.
void RVManager::Awake() {
    if (Instance(engine()) != this) return engine().destroy(*this);
    engine().dontDestroyOnLoad(gameObject());
}

void RVManager::log(std::string_view msg) {
    if (HubState* hub = HubState::Instance(engine())) hub->log(msg);
}

void RVManager::Start() {
    // Registered once for the run whatever the network flag says now: remote
    // configuration may move rewarded videos to Max later, and without the
    // handlers no Max video would ever pay.
    Ref<RVManager> self(this);
    // Each handler tests its Ref before using it, so an event that arrives once the manager is
    // gone is dropped.
    MaxRewardedEvents& events = MaxSdk::of(engine()).rewardedEvents();
    events.OnAdLoadedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnRewardedAdLoadedEvent(id, info);
    });
    events.OnAdLoadFailedEvent.add([self](const std::string& id, const MaxErrorInfo& error) {
        if (self) self->OnRewardedAdLoadFailedEvent(id, error);
    });
    events.OnAdDisplayedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnRewardedAdDisplayedEvent(id, info);
    });
    events.OnAdHiddenEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnRewardedAdHiddenEvent(id, info);
    });
    events.OnAdDisplayFailedEvent.add(
        [self](const std::string& id, const MaxErrorInfo& error, const MaxAdInfo& info) {
            if (self) self->OnRewardedAdFailedToDisplayEvent(id, error, info);
        });
    events.OnAdReceivedRewardEvent.add(
        [self](const std::string& id, const MaxReward& reward, const MaxAdInfo& info) {
            if (self) self->OnRewardedAdReceivedRewardEvent(id, reward, info);
        });
    events.OnAdRevenuePaidEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnAdRevenuePaidEvent(id, info);
    });
    events.OnAdClickedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->onAdClickedEvent(id, info);
    });
}

// The Admob close and every late reward are decided here, in the frame after
// the network's event.
void RVManager::Update() {
    decide();
}

// Every time given to shows_ comes from here, so a stored close time and the later grace check
// share one scale. lastAdShownTime is kept in UTC instead and must not be mixed with it.
double RVManager::now() const {
    return engine().time().realtimeSinceStartup();
}

void RVManager::decide() {
    // The lambda only logs. A completed show's callback is run by shows_.decide itself, directly
    // after this notification.
    shows_.decide(now(), [this](RewardedShows::Outcome outcome) {
        if (outcome == RewardedShows::Outcome::Failed)
            log("Rewarded Video Ad is not completed: the show ended without its reward.");
    });
}

// ---- Loading -------------------------------------------------------------------

void RVManager::loadRewardedVideoAds() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // The flag is read at each load, so a change of network takes effect with the next request.
    // The request is logged before it is sent, with no placement or ad data because no ad exists
    // yet.
    if (hub->areRewardedAdmob) {
        FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdRequest,
                                                          AdFormats::RewardedVideo, {}, nullptr);
        loadAdmobRewardedAds();
        return;
    }
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdRequest, AdFormats::RewardedVideo,
                                                      {}, nullptr);
    MaxSdk::of(engine()).LoadRewardedAd(hub->ApplovoinRewardedVideoUnitID);
}

void RVManager::loadAdmobRewardedAds() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // The held ad is released before the request goes out, so until the callback delivers a new
    // one, and also after a failed load, there is no Admob video to show.
    if (rewardedVideoAd) {
        rewardedVideoAd->Destroy();
        rewardedVideoAd.reset();
    }
    Ref<RVManager> self(this);
    AdmobSdk::of(engine()).loadRewardedAd(
        hub->AdmobRVideoID, AdmobAdRequest{},
        [self](std::shared_ptr<AdmobRewardedAd> ad, std::optional<AdmobAdError> error) {
            if (!self) return;
            self->log("Loading RewardedVideoAd");
            // An error counts as a failure even if an ad came with it. No timed retry follows on
            // Admob; the next request comes from an availability check, a show call or a close.
            if (!ad || error) {
                self->log("HandleRewardedAdFailedToLoad event received with message: " +
                          (error ? error->message : std::string()));
                return;
            }
            self->rewardedVideoAd = ad;
            self->log("HandleRewardedVideoAdLoaded event received");
            // Handlers must be in place before the ad can be shown: without the close handler its
            // show would never be marked closed and so never paid.
            self->registerAdmobHandlers(*ad);
        });
}

void RVManager::OnRewardedAdLoadFailedEvent(const std::string&, const MaxErrorInfo&) {
    log("HandleRewardedAdFailedToLoad event received");
    ++retryAttempt;
    // The delay doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, then 64
    // seconds for the sixth and all later ones.
    retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    Invoke("loadRewardedVideoAds", float(retryDelay));
}

// ---- Availability and showing ------------------------------------------------------

bool RVManager::isRewardedVideoAdAvailable() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return false;
    // Not a pure query: a false answer also starts a load, so that a later call may succeed. It
    // goes through loadRewardedVideoAds rather than straight to the Admob loader so that the
    // request is logged.
    if (hub->areRewardedAdmob) {
        if (rewardedVideoAd && admobCanShow(*rewardedVideoAd)) return true;
        loadRewardedVideoAds();
        log("Admob RewardedAd is Null");
        return false;
    }
    if (MaxSdk::of(engine()).IsRewardedAdReady(hub->ApplovoinRewardedVideoUnitID)) return true;
    loadRewardedVideoAds();
    return false;
}

void RVManager::showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                                     std::function<void()> rewardedFailedCallback) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // Both early returns run neither callback; rewardedFailedCallback is reserved for the case
    // where the SDK is ready but no video is.
    if (!hub->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    if (hub->areRewardedAdmob) {
        if (rewardedVideoAd && admobCanShow(*rewardedVideoAd)) {
            // Paired with enableOpenAdsWhichWereTemporarilyPaused in the close and failed-to-show
            // handlers. A new way for a show to end must make that call too, or app-open ads stay
            // paused.
            hub->pauseOpenAdsTemporarily();
            // The show keeps its video: the reload its close asks for must
            // not destroy it before its reward is in.
            std::shared_ptr<AdmobRewardedAd> ad = std::move(rewardedVideoAd);
            rewardedVideoAd = nullptr;
            // Recorded before Show, so that an event raised during the call already finds its
            // record. The failure callback is passed as null: a video closed without its reward is
            // only logged.
            auto show = shows_.begin(std::move(rewardedAdCompleted), nullptr, ad);
            Ref<RVManager> self(this);
            // The record owns the ad and the ad's callback refers back to the record; a weak
            // pointer avoids an ownership cycle. Once the show has been decided, lock gives null
            // and the reward is refused.
            ad->Show([self, weak = std::weak_ptr(show)](const AdmobReward&) {
                if (self) self->rewardEarned(weak.lock());
            });
            return;
        }
    } else if (MaxSdk::of(engine()).IsRewardedAdReady(hub->ApplovoinRewardedVideoUnitID)) {
        hub->pauseOpenAdsTemporarily();
        // Max offers no ad object to record, so its close and failure events find the show through
        // onScreen instead of ofAd.
        shows_.begin(std::move(rewardedAdCompleted), nullptr);
        MaxSdk::of(engine()).ShowRewardedAd(hub->ApplovoinRewardedVideoUnitID);
        return;
    }
    // Reached when the chosen network has no video ready. The caller hears of it first, then a
    // load is requested for the next attempt.
    if (rewardedFailedCallback) rewardedFailedCallback();
    loadRewardedVideoAds();
}

// ---- The reward decision -------------------------------------------------------------

void RVManager::rewardEarned(const std::shared_ptr<RewardedShows::Show>& show) {
    // This only marks the show; the completion callback runs in decide once the close is in as
    // well. A null, already rewarded, failed or forgotten show is refused.
    if (!shows_.reward(show))
        log("Rewarded Video reward arrived after its show had ended; nothing is paid.");
}

// Max names only the unit: the reward goes to the oldest show still able to earn one.
void RVManager::OnRewardedAdReceivedRewardEvent(const std::string&, const MaxReward&,
                                                const MaxAdInfo&) {
    // If video A closed unpaid a moment ago and video B has begun, a reward arriving within A's
    // grace time goes to A, because A stands earlier in the list.
    rewardEarned(shows_.oldestOpen(now()));
}

HubState* RVManager::noteClosed() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return nullptr;
    log("HandleRewardedVideoAdClosed event received");
    // Restarts the 30-second spacing that the app-open resume rule measures from the last
    // full-screen ad.
    hub->lastAdShownTime = engine().clock().utcNow();
    // On Admob this destroys only what rewardedVideoAd holds now; the video being closed belongs
    // to its record in shows_.
    loadRewardedVideoAds();
    hub->AdShowingAtTheMoment = false;
    return hub;
}

// Max pays inside its close event; Admob's close is handled at the next
// per-frame step.
void RVManager::OnRewardedAdHiddenEvent(const std::string&, const MaxAdInfo&) {
    HubState* hub = noteClosed();
    if (!hub) return;
    // With the reward already in, decide pays here. Otherwise the show stays listed, and a reward
    // within the grace time is paid by a later Update. If no show is on screen, close gets null
    // and changes nothing.
    shows_.close(shows_.onScreen(), now());
    decide();
    hub->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::onAdmobClosed(const AdmobFullScreenAd* ad) {
    HubState* hub = noteClosed();
    if (!hub) return;
    // decide is not called here because it would call Destroy on the very ad whose close handler
    // is still running.
    shows_.close(shows_.ofAd(ad), now());
    hub->enableOpenAdsWhichWereTemporarilyPaused();
}

// ---- Paid and the remaining events -------------------------------------------------------

void RVManager::OnAdRevenuePaidEvent(const std::string&, const MaxAdInfo& impressionData) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    if (firebase.isFirebaseOkToUse()) firebase.logMaxAdImpression(impressionData);
    hub->lastAdShownTime = engine().clock().utcNow();
    // Set when the impression is paid and cleared by noteClosed; in between, the resume rule of
    // the app-open ads refuses to show one.
    hub->AdShowingAtTheMoment = true;
    Quorvex_Adjust::Instance(engine())->trackMaxRevenue(impressionData);
    Quorvex_AppsFlyer::Instance(engine())->trackMaxRevenue(impressionData);
    firebase.logFirstSessionImpression(AdFormats::RewardedVideo);
    firebase.logMaxAdData(AdStatus::AdPaid, AdFormats::RewardedVideo, hub->Placeholder_RV,
                          &impressionData);
    log("OnAdRevenuePaidEvent done");
}

void RVManager::OnRewardedAdLoadedEvent(const std::string&, const MaxAdInfo&) {
    log("HandleRewardedVideoAdLoaded event received");
}

void RVManager::OnRewardedAdDisplayedEvent(const std::string&, const MaxAdInfo&) {}

void RVManager::onAdClickedEvent(const std::string&, const MaxAdInfo& adInfo) {
    if (HubState* hub = HubState::Instance(engine()))
        FirebaseManager::Instance(engine())->logMaxAdData(
            AdStatus::AdClick, AdFormats::RewardedVideo, hub->Placeholder_RV, &adInfo);
}

void RVManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const MaxErrorInfo&,
                                                 const MaxAdInfo&) {
    // Only marks the show; Update then reports it as failed and drops it. onScreen picks the
    // newest show not yet closed, as the event itself identifies no particular show.
    shows_.failToOpen(shows_.onScreen());
    if (HubState* hub = HubState::Instance(engine()))
        hub->enableOpenAdsWhichWereTemporarilyPaused();
    log("OnRewardedAdFailedToDisplayEvent");
}

void RVManager::registerAdmobHandlers(AdmobRewardedAd& ad) {
    Ref<RVManager> self(this);
    // Used only as an identity to compare in ofAd and never dereferenced. Capturing the shared
    // pointer instead would make the ad own itself through its handlers.
    const AdmobFullScreenAd* raw = &ad;
    ad.OnAdFullScreenContentOpened = [self] {
        if (self) self->log("HandleRewardedAdOpening event received for RV");
    };
    ad.OnAdFullScreenContentClosed = [self, raw] {
        if (self) self->onAdmobClosed(raw);
    };
    ad.OnAdImpressionRecorded = [self] {
        if (self) self->log("HandleRewardedVideoAdImpressionRecorded event received");
    };
    ad.OnAdClicked = [self] {
        if (!self) return;
        self->log("HandleRewardedVideoAdClicked event received");
        if (HubState* hub = HubState::Instance(self->engine()))
            FirebaseManager::Instance(self->engine())
                ->logAdmobData(AdStatus::AdClick, AdFormats::RewardedVideo, hub->Placeholder_RV,
                               nullptr);
    };
    ad.OnAdFullScreenContentFailed = [self, raw](const AdmobAdError& error) {
        if (!self) return;
        // The ad pointer finds the exact show, so a failure cannot be charged to another video
        // still waiting for its late reward.
        self->shows_.failToOpen(self->shows_.ofAd(raw));
        self->log("HandleRewardedAdFailedToShow event received with message: " + error.message);
        if (HubState* hub = HubState::Instance(self->engine()))
            hub->enableOpenAdsWhichWereTemporarilyPaused();
    };
    ad.OnAdPaid = [self](const AdmobAdValue& value) {
        if (self) self->onAdmobPaid(value);
    };
}

void RVManager::onAdmobPaid(const AdmobAdValue& value) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    log("Admob Ad Paid.");
    // Keeps the same hub state as the Max paid event, so the app-open rules behave alike on both
    // networks.
    hub->lastAdShownTime = engine().clock().utcNow();
    hub->AdShowingAtTheMoment = true;
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    firebase.logFirstSessionImpression(AdFormats::RewardedVideo);
    firebase.logAdmobData(AdStatus::AdPaid, AdFormats::RewardedVideo, hub->Placeholder_RV, &value);
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(value);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(value);
}

} // namespace gyrix
