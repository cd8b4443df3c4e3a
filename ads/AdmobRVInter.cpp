#include "ads/AdmobRVInter.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"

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
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->log(msg);
}

void AdmobRVInter::Update() {
    if (adCompleted) {
        adCompleted = false;
        if (rvCompletedCallBack) rvCompletedCallBack();
    }
    if (adFailed) {
        adFailed = false;
        if (rvFailedCallBack) rvFailedCallBack();
    }
    if (invokeLoadCall) {
        invokeLoadCall = false;
        invokeLoadAd();
    }
}

void AdmobRVInter::invokeLoadAd() {
    ++retryAttempt;
    retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    Invoke("loadAdmobRVInter", float(retryDelay));
}

void AdmobRVInter::loadAdmobRVInter() {
    Quorvex* hub = Quorvex::Instance(engine());
    if (!hub) return;
    FirebaseManager::Instance(engine())->logAdmobData(
        AdStatus::AdRequest, AdFormats::RewardedInterestitial, {}, nullptr);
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
    if (isRewardedIntertitialAvailable()) {
        int show = ++currentShow_;
        adRewarded = false;
        closeSeen_ = false;
        Ref<AdmobRVInter> self(this);
        _rewardedInterstitialAd->Show([self, show](const AdmobReward&) {
            if (self) self->rewardEarned(show);
        });
        return;
    }
    log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load "
        "Again.");
    adFailed = true;
    invokeLoadCall = true;
}

void AdmobRVInter::rewardEarned(int show) {
    if (show != currentShow_) return; // a later ad has been shown since
    if (!closeSeen_) {
        adRewarded = true;
        return;
    }
    // Late: the close already reported a failure. Its failure callback is
    // replaced when it has not run yet; either way the completion is due.
    adFailed = false;
    adCompleted = true;
}

void AdmobRVInter::onClosed() {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->enableOpenAdsWhichWereTemporarilyPaused();
    log("Rewarded interstitial ad full screen content closed.");
    if (adRewarded) {
        adRewarded = false;
        adCompleted = true;
    } else {
        adFailed = true;
    }
    closeSeen_ = true;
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
        if (Quorvex* hub = Quorvex::Instance(self->engine()))
            FirebaseManager::Instance(self->engine())
                ->logAdmobData(AdStatus::AdClick, AdFormats::RewardedInterestitial,
                               hub->Placeholder_RVInter, nullptr);
    };
    ad.OnAdFullScreenContentOpened = [self] {
        if (!self) return;
        if (Quorvex* hub = Quorvex::Instance(self->engine())) hub->pauseOpenAdsTemporarily();
    };
    ad.OnAdFullScreenContentClosed = [self] {
        if (self) self->onClosed();
    };
    ad.OnAdFullScreenContentFailed = [self](const AdmobAdError& error) {
        if (!self) return;
        self->adFailed = true;
        self->log("Rewarded interstitial ad failed to open full screen content with error : " +
                  error.message);
        self->invokeLoadCall = true;
    };
}

void AdmobRVInter::UnRegisterEventHandlers(AdmobRewardedInterstitialAd& ad) {
    ad.OnAdPaid = nullptr;
    ad.OnAdImpressionRecorded = nullptr;
    ad.OnAdClicked = nullptr;
    ad.OnAdFullScreenContentOpened = nullptr;
    ad.OnAdFullScreenContentClosed = nullptr;
    ad.OnAdFullScreenContentFailed = nullptr;
}

void AdmobRVInter::onPaid(const AdmobAdValue& value) {
    Quorvex* hub = Quorvex::Instance(engine());
    if (!hub) return;
    log("Rewarded interstitial ad paid " + std::to_string(value.Value) + " " + value.CurrencyCode +
        ".");
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(value);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(value);
    FirebaseManager::Instance(engine())->logAdmobData(
        AdStatus::AdPaid, AdFormats::RewardedInterestitial, hub->Placeholder_RVInter, &value);
}

} // namespace gyrix
