/*
 * Keeps one rewarded interstitial loaded ahead, shows it on request and settles what the caller is
 * told. A show moves the loaded ad out of its slot into a record in shows_, where the reward,
 * close and failure events are noted. Update then lets shows_ decide the outcomes and turns a
 * raised invokeLoadCall into a delayed reload. Closes, failures and refused requests just raise
 * that flag, so several in one frame lead to a single reload.
 */
#include "ads/AdmobRVInter.h"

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

const FieldTableBase& AdmobRVInter::fields() {
    static const FieldTable<AdmobRVInter> table(
        "Rewarded interstitials on the Admob network; on the hub's RVInterObj, inactive until "
        "remote configuration assigns the format to Admob.");
    return table;
}

AdmobRVInter* AdmobRVInter::Instance() {
    return _Instance.find();
}

AdmobRVInter* AdmobRVInter::Instance(Engine& engine) {
    return _Instance.find(engine);
}

void AdmobRVInter::log(std::string_view msg) {
    if (HubState* hub = HubState::Instance(engine())) hub->log(msg);
}

double AdmobRVInter::now() const {
    return engine().time().realtimeSinceStartup();
}

void AdmobRVInter::Update() {
    shows_.decide(now(), [this](RewardedShows::Outcome outcome) {
        if (outcome == RewardedShows::Outcome::Failed)
            log("Rewarded interstitial ad ended without its reward.");
    });
    if (invokeLoadCall) {
        invokeLoadCall = false;
        invokeLoadAd();
    }
}

void AdmobRVInter::invokeLoadAd() {
    ++retryAttempt;
    // The delay doubles per attempt and stops at 64 seconds: attempt 1 waits 2, attempt 3 waits 8,
    // attempts 6 and 7 both wait 64.
    retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    Invoke("loadAdmobRVInter", float(retryDelay));
}

void AdmobRVInter::loadAdmobRVInter() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    FirebaseManager::Instance(engine())->logAdmobData(
        AdStatus::AdRequest, AdFormats::RewardedInterestitial, {}, nullptr);
    // An ad in the slot has not been shown, since a show moves its ad out. Its handlers come off
    // before Destroy, so that tearing it down cannot be taken for a close or a failed show.
    if (_rewardedInterstitialAd) {
        UnRegisterEventHandlers(*_rewardedInterstitialAd);
        _rewardedInterstitialAd->Destroy();
        _rewardedInterstitialAd.reset();
    }
    Ref<AdmobRVInter> self(this);
    AdmobSdk::of(engine()).loadRewardedInterstitialAd(
        hub->AdmobRVInterID, AdmobAdRequest{},
        [self](std::shared_ptr<AdmobRewardedInterstitialAd> ad, std::optional<AdmobAdError> error) {
            if (!self) return;
            // A failed load leaves the slot empty and schedules nothing; showAdmobRVInter raises
            // invokeLoadCall when it finds no ad to show.
            if (!ad || error) {
                self->log("rewarded interstitial ad failed to load an ad with error : " +
                          (error ? error->message : std::string("no ad")));
                return;
            }
            self->log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo());
            self->_rewardedInterstitialAd = ad;
            self->RegisterEventHandlers(*ad);
        });
}

bool AdmobRVInter::isRewardedIntertitialAvailable() {
    return _rewardedInterstitialAd && admobCanShow(*_rewardedInterstitialAd);
}

void AdmobRVInter::showAdmobRVInter(const std::string&, std::function<void()> rewardedAdCompleted,
                                    std::function<void()> rewardedFailedCallback) {
    rvCompletedCallBack = std::move(rewardedAdCompleted);
    rvFailedCallBack = std::move(rewardedFailedCallback);
    // The player is still watching an earlier ad: its outcome goes to this request.
    if (std::shared_ptr<RewardedShows::Show> watching = shows_.onScreen()) {
        watching->completed = rvCompletedCallBack;
        watching->failed = rvFailedCallBack;
    }
    if (isRewardedIntertitialAvailable()) {
        // The show keeps its ad: the reload must not destroy it before its reward is in.
        std::shared_ptr<AdmobRewardedInterstitialAd> ad = std::move(_rewardedInterstitialAd);
        _rewardedInterstitialAd = nullptr;
        auto show = shows_.begin(rvCompletedCallBack, rvFailedCallBack, ad);
        Ref<AdmobRVInter> self(this);
        // The reward callback holds its show weakly. The show keeps the ad, so a strong pointer
        // stored by the ad would tie the two together for good. Once the show is released, lock()
        // yields null and rewardEarned is called with that.
        ad->Show([self, weak = std::weak_ptr(show)](const AdmobReward&) {
            if (self) self->rewardEarned(weak.lock());
        });
        return;
    }
    log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load "
        "Again.");
    // A refused request is also entered as a show, without an ad, and failed at once. Its outcome
    // thus takes the same road through decide in Update as that of a real show.
    shows_.failToOpen(shows_.begin(rvCompletedCallBack, rvFailedCallBack));
    invokeLoadCall = true;
}

void AdmobRVInter::rewardEarned(const std::shared_ptr<RewardedShows::Show>& show) {
    if (!shows_.reward(show))
        log("Rewarded interstitial ad reward arrived after its show had ended; nothing is paid.");
}

void AdmobRVInter::onClosed(const AdmobFullScreenAd* ad) {
    if (HubState* hub = HubState::Instance(engine()))
        hub->enableOpenAdsWhichWereTemporarilyPaused();
    log("Rewarded interstitial ad full screen content closed.");
    // The ad's address finds the show it belongs to, which may not be the latest one. The time
    // must come from now(), the clock that Update hands to decide, because the wait for a late
    // reward is measured between the two.
    shows_.close(shows_.ofAd(ad), now());
    invokeLoadCall = true;
}

// This class raises the open-ad pause only when content opens, so a failed opening has none to end
// here.
void AdmobRVInter::onFailedToOpen(const AdmobFullScreenAd* ad, const AdmobAdError& error) {
    shows_.failToOpen(shows_.ofAd(ad));
    log("Rewarded interstitial ad failed to open full screen content with error : " +
        error.message);
    invokeLoadCall = true;
}

void AdmobRVInter::RegisterEventHandlers(AdmobRewardedInterstitialAd& ad) {
    Ref<AdmobRVInter> self(this);
    ad.OnAdPaid = [self](const AdmobAdValue& value) {
        if (self) self->onPaid(value);
    };
    ad.OnAdImpressionRecorded = [self] {
        if (self) self->log("Rewarded interstitial ad recorded an impression.");
    };
    ad.OnAdClicked = [self] {
        if (!self) return;
        self->log("Rewarded interstitial ad was clicked.");
        if (HubState* hub = HubState::Instance(self->engine()))
            FirebaseManager::Instance(self->engine())
                ->logAdmobData(AdStatus::AdClick, AdFormats::RewardedInterestitial,
                               hub->Placeholder_RVInter, nullptr);
    };
    ad.OnAdFullScreenContentOpened = [self] {
        if (!self) return;
        if (HubState* hub = HubState::Instance(self->engine())) hub->pauseOpenAdsTemporarily();
    };
    // Serves as the key that finds the show. A shared_ptr captured instead would be stored inside
    // the ad it owns and keep that ad alive.
    const AdmobFullScreenAd* raw = &ad;
    ad.OnAdFullScreenContentClosed = [self, raw] {
        if (self) self->onClosed(raw);
    };
    ad.OnAdFullScreenContentFailed = [self, raw](const AdmobAdError& error) {
        if (self) self->onFailedToOpen(raw, error);
    };
}

// Clears what RegisterEventHandlers sets; a handler added there needs its line here, or a
// discarded ad could still call it.
void AdmobRVInter::UnRegisterEventHandlers(AdmobRewardedInterstitialAd& ad) {
    ad.OnAdPaid = nullptr;
    ad.OnAdImpressionRecorded = nullptr;
    ad.OnAdClicked = nullptr;
    ad.OnAdFullScreenContentOpened = nullptr;
    ad.OnAdFullScreenContentClosed = nullptr;
    ad.OnAdFullScreenContentFailed = nullptr;
}

void AdmobRVInter::onPaid(const AdmobAdValue& value) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // The amount is logged raw, in millionths of the currency unit: 2500 stands for 0.0025.
    log("Rewarded interstitial ad paid " + std::to_string(value.Value) + " " + value.CurrencyCode +
        ".");
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(value);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(value);
    FirebaseManager::Instance(engine())->logAdmobData(
        AdStatus::AdPaid, AdFormats::RewardedInterestitial, hub->Placeholder_RVInter, &value);
}

} // namespace gyrix
