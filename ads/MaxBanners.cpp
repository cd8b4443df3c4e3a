/*
 * Creates, shows and destroys the two Max banners, and turns the network's callbacks into hub
 * flags, analytics events and revenue reports. A show call first records the request in the hub,
 * then creates and shows the unit if the SDK is initialised; the outcome arrives later through the
 * handlers that Start registers. The hub's hide flags tie the two halves together: a show clears
 * its flag, a hide sets it, and the load handlers hand the hub and a hide action to BannerEvents.
 * Clicks and payments of both banners meet in onClicked and onPaid, where a BannerKind selects the
 * ad format and placeholder.
 */
#include "ads/MaxBanners.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"

namespace gyrix {

using AdStatus = FirebaseManager::AdStatus;
using AdFormats = FirebaseManager::AdFormats;

const FieldTableBase& MaxBanners::fields() {
    static const FieldTable<MaxBanners> table(
        "The simple and the big banner on the Max network; a companion of the hub.");
    return table;
}

MaxBanners* MaxBanners::Instance() {
    return _Instance.find();
}

MaxBanners* MaxBanners::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// A companion of the hub: it lives, as the hub does, for the whole run. A
// splash scene loaded again brings a second one, whose handlers would count
// every network event twice: it goes at once.
void MaxBanners::Awake() {
    // When the lookup names another object, this one is the extra copy. The early return also
    // keeps it from being marked to survive scene loads.
    if (Instance(engine()) != this) return engine().destroy(*this);
    engine().dontDestroyOnLoad(gameObject());
}

// Messages go out through the hub's log; without a hub they are dropped, so callers need no check
// of their own.
void MaxBanners::log(std::string_view msg) {
    if (HubState* hub = HubState::Instance(engine())) hub->log(msg);
}

void MaxBanners::Start() {
    // Each handler captures this Ref and tests it before calling in, so an event that arrives
    // after the component is gone does nothing. Nothing in this class takes the handlers off the
    // events again.
    Ref<MaxBanners> self(this);
    MaxAdViewEvents& banner = MaxSdk::of(engine()).bannerEvents();
    banner.OnAdLoadedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->SimpleHandleOnAdLoaded(id, info);
    });
    banner.OnAdLoadFailedEvent.add([self](const std::string& id, const MaxErrorInfo& error) {
        if (self) self->SimpleHandleOnAdFailedToLoad(id, error);
    });
    banner.OnAdRevenuePaidEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnAdRevenuePaidEventBanner(id, info);
    });
    banner.OnAdClickedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->onBannerClicked(id, info);
    });
    MaxAdViewEvents& mrec = MaxSdk::of(engine()).mrecEvents();
    mrec.OnAdLoadedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->BigHandleOnAdLoaded(id, info);
    });
    mrec.OnAdLoadFailedEvent.add([self](const std::string& id, const MaxErrorInfo& error) {
        if (self) self->BigHandleOnAdFailedToLoad(id, error);
    });
    mrec.OnAdRevenuePaidEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->OnAdRevenuePaidEventBigBanner(id, info);
    });
    mrec.OnAdClickedEvent.add([self](const std::string& id, const MaxAdInfo& info) {
        if (self) self->onBigBannerClicked(id, info);
    });
}

// ---- Showing and hiding ------------------------------------------------------------

void MaxBanners::ShowBanner(MaxBannerPosition bannerPosition, bool canBannerBeAdaptive) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // Cleared ahead of the SDK check, so a show request withdraws an earlier hide even when no
    // banner can be created yet.
    hub->bannerHideCallSent = false;
    isBannerOverridden = canBannerBeAdaptive;
    CurrentSimpleBannerPosition = bannerPosition;
    log(std::string("Banner Size is Adaptive:") + (hub->isBannerAdaptive ? "True" : "False") +
        " Unless it is Overridden: Override Value is " + (isBannerOverridden ? "True" : "False"));
    // Too early to create anything: the request survives as bannerCalledBeforeInit in the hub,
    // with the position and the override kept in this object's fields. hasSimpleBanner does not
    // change on this path.
    if (!hub->AdsSDKInitialized) {
        hub->bannerCalledBeforeInit = true;
        log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    MaxSdk& sdk = MaxSdk::of(engine());
    // Not destroyed first: the network keeps one banner per unit id and a
    // new one replaces it.
    if (hub->isBannerAdaptive && isBannerOverridden) {
        // Adaptive size takes both the hub's setting and the caller's consent. With
        // isBannerAdaptive true but canBannerBeAdaptive false, the other branch runs and creates a
        // standard banner on a black background.
        sdk.CreateBanner(hub->ApplovinBannerUnitID, bannerPosition);
        sdk.SetBannerExtraParameter(hub->ApplovinBannerUnitID, "adaptive_banner", "true");
        log("Showing Adaptive Banner");
    } else {
        log("Showing Banner: Size Banner");
        sdk.CreateBanner(hub->ApplovinBannerUnitID, bannerPosition);
        sdk.SetBannerBackgroundColor(hub->ApplovinBannerUnitID, {0, 0, 0, 1});
    }
    // Set when creation is requested, not when an ad arrives, so hasSimpleBanner is already true
    // while the load is running.
    simpleCreated_ = true;
    sdk.ShowBanner(hub->ApplovinBannerUnitID);
    // The ad info is null because no ad has been delivered yet; click and paid events pass the
    // real one.
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, {},
                                                      nullptr);
}

void MaxBanners::showBigBanner(MaxAdViewPosition bigBannerPosition) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    hub->bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    // Unlike ShowBanner, an early call here sets no pending mark in the hub. It leaves the new
    // position and the cleared hide flag behind, and returns before a request is logged.
    if (!hub->AdsSDKInitialized) {
        log("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    FirebaseManager::Instance(engine())->logMaxAdData(AdStatus::AdRequest, AdFormats::MedRect, {},
                                                      nullptr);
    MaxSdk& sdk = MaxSdk::of(engine());
    sdk.CreateMRec(hub->ApplovinBigBannerUnitID, bigBannerPosition);
    bigCreated_ = true;
    sdk.ShowMRec(hub->ApplovinBigBannerUnitID);
}

void MaxBanners::hideBanner() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // Within this class the flag stays set until the next ShowBanner, so a load event that comes
    // in after the hide can still be recognised as unwanted.
    hub->bannerHideCallSent = true;
    hub->bannerBeingShown = false;
    log("Hiding BannerAds");
    // Hiding destroys the unit rather than making it invisible, which is why every show goes
    // through CreateBanner again.
    MaxSdk::of(engine()).DestroyBanner(hub->ApplovinBannerUnitID);
    simpleCreated_ = false;
}

void MaxBanners::hideBigBanner() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // Same order as hideBanner: the hub's flags change first, then the unit is destroyed, so a
    // callback raised during the destroy would already see the banner as hidden.
    hub->bigBannerHideCallSent = true;
    hub->BigbannerBeingShown = false;
    log("Hiding BigBannerAds: ");
    MaxSdk::of(engine()).DestroyMRec(hub->ApplovinBigBannerUnitID);
    bigCreated_ = false;
}

// ---- The network's events ----------------------------------------------------------

void MaxBanners::SimpleHandleOnAdLoaded(const std::string&, const MaxAdInfo&) {
    // The hide is passed as an action, leaving BannerEvents to decide whether to run it. The
    // lambda holds a plain this, so it must run while the component is alive and not be kept for
    // later.
    if (HubState* hub = HubState::Instance(engine()))
        BannerEvents::loaded(*hub, BannerKind::Simple, [this] { hideBanner(); });
}
void MaxBanners::BigHandleOnAdLoaded(const std::string&, const MaxAdInfo&) {
    if (HubState* hub = HubState::Instance(engine()))
        BannerEvents::loaded(*hub, BannerKind::Big, [this] { hideBigBanner(); });
}

// A failed load clears the shown flag but leaves simpleCreated_ alone: the unit still exists on
// the network until hideBanner destroys it.
void MaxBanners::SimpleHandleOnAdFailedToLoad(const std::string&, const MaxErrorInfo& error) {
    log(BannerEvents::failedText(BannerKind::Simple) + error.Message);
    if (HubState* hub = HubState::Instance(engine())) hub->bannerBeingShown = false;
}
void MaxBanners::BigHandleOnAdFailedToLoad(const std::string&, const MaxErrorInfo& error) {
    log(BannerEvents::failedText(BannerKind::Big) + error.Message);
    if (HubState* hub = HubState::Instance(engine())) hub->BigbannerBeingShown = false;
}

void MaxBanners::onBannerClicked(const std::string&, const MaxAdInfo& adInfo) {
    onClicked(BannerKind::Simple, adInfo);
}
void MaxBanners::onBigBannerClicked(const std::string&, const MaxAdInfo& adInfo) {
    onClicked(BannerKind::Big, adInfo);
}

// Common path of both click handlers. BannerKind::Big, for example, is reported as MedRect with
// Placeholder_BigBanner; the hub is needed for the placeholder, so without one nothing is
// reported.
void MaxBanners::onClicked(BannerKind kind, const MaxAdInfo& adInfo) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    BannerEvents::clicked(*hub);
    bool simple = kind == BannerKind::Simple;
    FirebaseManager::Instance(engine())->logMaxAdData(
        AdStatus::AdClick, simple ? AdFormats::Banner : AdFormats::MedRect,
        simple ? hub->Placeholder_Banner : hub->Placeholder_BigBanner, &adInfo);
}

void MaxBanners::OnAdRevenuePaidEventBanner(const std::string&, const MaxAdInfo& adInfo) {
    onPaid(BannerKind::Simple, adInfo);
}
void MaxBanners::OnAdRevenuePaidEventBigBanner(const std::string&, const MaxAdInfo& adInfo) {
    onPaid(BannerKind::Big, adInfo);
}

// Common path of both revenue handlers. Format and placeholder must be chosen from the same kind,
// or revenue would be booked under the other banner.
void MaxBanners::onPaid(BannerKind kind, const MaxAdInfo& adInfo) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    bool simple = kind == BannerKind::Simple;
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    // This check covers just the Max impression and the AdPaid event. The first-session count and
    // both revenue trackers below run whatever it returns.
    if (firebase.isFirebaseOkToUse()) {
        firebase.logMaxAdImpression(adInfo);
        log(simple ? "OnAdRevenuePaidEventBanner done" : "OnAdRevenuePaidEventBigBanner done");
        firebase.logMaxAdData(AdStatus::AdPaid, simple ? AdFormats::Banner : AdFormats::MedRect,
                              simple ? hub->Placeholder_Banner : hub->Placeholder_BigBanner,
                              &adInfo);
    }
    // The simple banner counts its first-run impression before the trackers, the big one after.
    if (simple) firebase.logFirstSessionImpression(AdFormats::Banner);
    Quorvex_Adjust::Instance(engine())->trackMaxRevenue(adInfo);
    Quorvex_AppsFlyer::Instance(engine())->trackMaxRevenue(adInfo);
    if (!simple) firebase.logFirstSessionImpression(AdFormats::MedRect);
    log("OnAdRevenuePaidEvent done");
}

} // namespace gyrix
