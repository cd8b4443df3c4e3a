/*
 * Loads, shows and reports on app-open ads, and drives the start-up of the Admob SDK and, when
 * some format is not on Admob, of the Max SDK. Start-up runs as a chain of completions: Admob
 * initialised, first Admob ads requested, then Max set up and its first ads requested. A load ends
 * in openAdLoadCallback, which stores the ad in appOpenAd and wires its events; showing uses that
 * stored ad, and its dismissal empties the slot. Results go on to the base class through calls
 * such as loadSucceeded and dismissed.
 */
#include "ads/AdmobOpenAds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"
#include "sdk/MaxSdk.h"

namespace gyrix {

using AdStatus = FirebaseManager::AdStatus;
using AdFormats = FirebaseManager::AdFormats;

const FieldTableBase& AdmobOpenAds::fields() {
    static const FieldTable<AdmobOpenAds> table{
        "App-open ads on the Admob network; runs the start-up ad flow when remote configuration "
        "picks it."};
    return table;
}

AdmobOpenAds* AdmobOpenAds::Instance() {
    return _Instance.find();
}

AdmobOpenAds* AdmobOpenAds::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// ---- Start-up path A -------------------------------------------------------------------

void AdmobOpenAds::InternalOpeanAdOnStartup() {
    Ref<AdmobOpenAds> self(this);
    AdmobSdk::of(engine()).Initialize([self] {
        if (self) self->onAdmobInitialised();
    });
}

void AdmobOpenAds::onAdmobInitialised() {
    HubState& h = hub();
    AdmobSdk::of(engine()).SetRaiseAdEventsOnMainThread(true);
    h.AdmobSDKInitialized = true;
    startUpDecision(flg_temp);
    log("Admob SDK Initted.");
    loadFirstAdmobAds();
    // One false flag is enough to need Max. With interstitials and rewarded on Admob and only
    // isBannerAdmob false, the test fails and the log below names banners as the reason.
    if (h.areIntertitialsAdmob && h.areRewardedAdmob && h.isBannerAdmob) {
        log("Inters & RV from Admob.");
        return;
    }
    // Banners on Max need the Max SDK as much as the full-screen formats do.
    log(h.areIntertitialsAdmob && h.areRewardedAdmob
            ? "Inters & RV from Admob, Banners are Max, Initing Max."
            : "Inters or Rewarded are Max, Initing Max.");
    initMaxForOtherFormats();
}

void AdmobOpenAds::initMaxForOtherFormats() {
    HubState& h = hub();
    MaxSdk& max = MaxSdk::of(engine());
    Ref<AdmobOpenAds> self(this);
    // The completion handler and the settings all come before InitializeSdk: the handler so that
    // the completion is not missed, the settings so that the SDK starts with them.
    max.OnSdkInitializedEvent([self] {
        if (!self) return;
        self->loadFirstMaxAds();
        if (self->hub().isTestModeEnabled) MaxSdk::of(self->engine()).ShowMediationDebugger();
        self->log("Max SDK Initted.");
    });
    max.SetSdkKey(h.ApplovinSDKKey);
    max.SetUserId("USER_ID");
    max.SetIsAgeRestrictedUser(h.isChildDirected);
    max.SetDoNotSell(h.isChildDirected);
    max.InitializeSdk();
}

// ---- Loading ----------------------------------------------------------------------------

void AdmobOpenAds::LoadOpenAds() {
    // A held ad is replaced, not destroyed.
    adRequest = AdmobAdRequest{};
    Ref<AdmobOpenAds> self(this);
    AdmobSdk::of(engine()).loadAppOpenAd(
        hub().AdmobOpenAdID, adRequest,
        [self](std::shared_ptr<AdmobAppOpenAd> ad, std::optional<AdmobAdError> error) {
            if (self) self->openAdLoadCallback(std::move(ad), std::move(error));
        });
}

void AdmobOpenAds::openAdLoadCallback(std::shared_ptr<AdmobAppOpenAd> ad,
                                      std::optional<AdmobAdError> error) {
    // Success needs an ad and no error. An ad that comes with an error is dropped, and a missing
    // ad without an error is reported with an empty message.
    if (!ad || error) {
        loadFailed(error ? error->message : std::string());
        return;
    }
    Log::get().info("Admob App open ad loaded with response : " + ad->GetResponseInfo());
    appOpenAd = std::move(ad);
    // The parameter was moved from just above and is null by now, so the handlers go on through
    // appOpenAd. They are set, and adHeld() is true, before loadSucceeded runs.
    RegisterEventHandlers(*appOpenAd);
    loadSucceeded();
}

// ---- Showing and the ad's events ---------------------------------------------------------

void AdmobOpenAds::showOpenAdInternal() {
    // Logged on each call, before readiness is known, so a show that finds no ad is counted as a
    // request too.
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, {},
                                                      nullptr);
    if (appOpenAd && admobCanShow(*appOpenAd)) {
        if (hub().OpenAdBG) hub().OpenAdBG->setActive(true);
        appOpenAd->Show();
        return;
    }
    log("App open ad is not ready yet.");
}

void AdmobOpenAds::RegisterEventHandlers(AdmobAppOpenAd& ad) {
    Ref<AdmobOpenAds> self(this);
    ad.OnAdPaid = [self](const AdmobAdValue& value) {
        if (self) self->onPaid(value);
    };
    ad.OnAdImpressionRecorded = [] { Log::get().info("App open ad recorded an impression."); };
    ad.OnAdClicked = [self] {
        if (!self) return;
        Log::get().info("App open ad was clicked.");
        FirebaseManager::Instance(self->engine())
            ->logAdmobData(AdStatus::AdClick, AdFormats::OpenAd, self->hub().Placeholder_OpenAd,
                           nullptr);
    };
    ad.OnAdFullScreenContentOpened = [self] {
        if (self) self->displayed();
    };
    ad.OnAdFullScreenContentClosed = [self] {
        if (!self) return;
        // dismissed runs while appOpenAd still holds the ad, so adHeld() is true when it starts;
        // the slot is emptied afterwards.
        self->dismissed({});
        self->appOpenAd.reset();
    };
    ad.OnAdFullScreenContentFailed = [self](const AdmobAdError& error) {
        if (self) self->failedToPresent(error.message);
    };
}

void AdmobOpenAds::onPaid(const AdmobAdValue& value) {
    HubState& h = hub();
    // Value is in millionths, so 12500 is logged as about 0.0125. The rounding of float touches
    // this text alone; the trackers and Firebase receive the value as it came.
    log("openAdPaid " + floatText(float(value.Value) / 1000000.0f) + " " + value.CurrencyCode);
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(value);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(value);
    FirebaseManager::Instance(engine())->logFirstSessionImpression(AdFormats::OpenAd);
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdPaid, AdFormats::OpenAd,
                                                      h.Placeholder_OpenAd, &value);
}

} // namespace gyrix
