/*
 * Creates, loads, hides and reports on two Admob banners, a simple one and a medium rectangle,
 * each held in its own view pointer. A show drops the old view, creates a new one, attaches
 * handlers and then loads; the view's events return through those handlers to the methods of that
 * kind. The hub's flags carry state between calls: a hide raises a flag that the next show clears,
 * and the load handler reads it to decide whether the banner counts as shown. Without a hub,
 * showing, hiding and event handling do nothing.
 */
#include "ads/AdmobBanners.h"

#include "ads/BannerEvents.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"

namespace gyrix {

using AdStatus = FirebaseManager::AdStatus;
using AdFormats = FirebaseManager::AdFormats;

namespace {
std::string boolText(bool value) {
    return value ? "True" : "False";
}
} // namespace

const FieldTableBase& AdmobBanners::fields() {
    static const FieldTable<AdmobBanners> table(
        "The simple and the big banner on the Admob network; a companion of the hub.");
    return table;
}

AdmobBanners* AdmobBanners::Instance() {
    return _Instance.find();
}

AdmobBanners* AdmobBanners::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// A companion of the hub: it lives, as the hub does, for the whole run. A
// splash scene loaded again brings a second one, whose handlers would count
// every network event twice: it goes at once.
void AdmobBanners::Awake() {
    // The lookup has to yield the established manager for this test to spot a newcomer. A
    // duplicate leaves here, before it is marked to outlive its scene.
    if (Instance(engine()) != this) return engine().destroy(*this);
    engine().dontDestroyOnLoad(gameObject());
}

void AdmobBanners::log(std::string_view msg) {
    if (HubState* hub = HubState::Instance(engine())) hub->log(msg);
}

// ---- Showing and hiding ------------------------------------------------------------

void AdmobBanners::ShowBanner(AdmobAdSize adSize, AdmobAdPosition bannerPosition,
                              bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // A flag left from an earlier hide would make BannerEvents::loaded hide this new banner as
    // soon as it had loaded.
    hub->bannerHideCallSent = false;
    CurrentSimpleBannerSize = adSize;
    isCurrentoverRideFirebaseSize = CanBannerBeAdaptive;
    CurrentSimpleBannerPosition = bannerPosition;
    log("Banner Size is Adaptive:" + boolText(hub->isBannerAdaptive) +
        " Unless it is Overridden: Override Value is " + boolText(CanBannerBeAdaptive));
    AdmobSdk& sdk = AdmobSdk::of(engine());
    // Both the hub's setting and the caller's argument must be true. With isBannerAdaptive true
    // and CanBannerBeAdaptive false, adSize stays in use; with both true, the full-width anchored
    // size replaces it.
    if (hub->isBannerAdaptive && CanBannerBeAdaptive) {
        CurrentSimpleBannerSize = sdk.currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth();
        log("Showing Adaptive Banner");
    } else {
        log("Showing Custom Size Banner");
    }
    if (SimplebannerView) {
        // Handlers come off before Destroy, so that nothing the old view still reports can change
        // the hub's flags or be counted for the new banner.
        detach(*SimplebannerView);
        SimplebannerView->Destroy();
    }
    SimplebannerView = sdk.createBannerView(hub->AdmobBannerID, CurrentSimpleBannerSize,
                                            CurrentSimpleBannerPosition);
    // Starting from an empty request drops the collapsible extra of an earlier show, which would
    // otherwise stay in Extras.
    SimpleBannerRequest = AdmobAdRequest{};
    if (CanBannerBeCollapseAble && hub->isBannerCollapseable) {
        log("Banners are Collapseable");
        // The extra names the screen edge the banner sits at: BottomLeft gives "bottom", TopRight
        // gives "top". Center touches neither edge, so its request goes out without the extra.
        switch (CurrentSimpleBannerPosition) {
        case AdmobAdPosition::Top:
        case AdmobAdPosition::TopLeft:
        case AdmobAdPosition::TopRight:
            SimpleBannerRequest.Extras["collapsible"] = "top";
            break;
        case AdmobAdPosition::Bottom:
        case AdmobAdPosition::BottomLeft:
        case AdmobAdPosition::BottomRight:
            SimpleBannerRequest.Extras["collapsible"] = "bottom";
            break;
        case AdmobAdPosition::Center:
            break;
        }
    }
    // Handlers must be in place before LoadAd, or a result reported early would find nobody
    // listening.
    attach(*SimplebannerView, BannerKind::Simple);
    SimplebannerView->LoadAd(SimpleBannerRequest);
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdRequest, AdFormats::Banner, {},
                                                      nullptr);
}

// Follows the steps of ShowBanner with its own view, request and flag, but the size is fixed to
// the medium rectangle and there is no adaptive or collapsible choice.
void AdmobBanners::showBigBanner(AdmobAdPosition bigBannerPosition) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    hub->bigBannerHideCallSent = false;
    CurrentBigBannerPosition = bigBannerPosition;
    if (BigBannerView) {
        detach(*BigBannerView);
        BigBannerView->Destroy();
    }
    BigBannerView = AdmobSdk::of(engine()).createBannerView(
        hub->AdmobBigBannerID, AdmobAdSize::MediumRectangle(), CurrentBigBannerPosition);
    BigBannerRequest = AdmobAdRequest{};
    attach(*BigBannerView, BannerKind::Big);
    BigBannerView->LoadAd(BigBannerRequest);
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdRequest, AdFormats::MedRect, {},
                                                      nullptr);
}

void AdmobBanners::hideBanner() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    // Both flags are written before the view is looked at, so a hide with no view is still
    // recorded. BannerEvents::loaded reads bannerHideCallSent if a load event arrives after this,
    // and then hides instead of marking the banner as shown.
    hub->bannerHideCallSent = true;
    hub->bannerBeingShown = false;
    if (!SimplebannerView) return;
    SimplebannerView->Destroy();
    SimplebannerView.reset();
    log("Hiding BannerAds");
}

void AdmobBanners::hideBigBanner() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    hub->bigBannerHideCallSent = true;
    hub->BigbannerBeingShown = false;
    if (!BigBannerView) return;
    BigBannerView->Destroy();
    BigBannerView.reset();
    log("Hiding BigBannerAds: ");
}

// ---- The views' callbacks --------------------------------------------------------------

void AdmobBanners::attach(AdmobBannerView& view, BannerKind kind) {
    // The handlers hold a Ref and test it on each event instead of keeping a bare this, since a
    // view under shared ownership may outlive the component.
    Ref<AdmobBanners> self(this);
    bool simple = kind == BannerKind::Simple;
    view.OnBannerAdLoaded = [self, simple] {
        if (self) simple ? self->SimpleHandleOnAdLoaded() : self->BigHandleOnAdLoaded();
    };
    view.OnBannerAdLoadFailed = [self, simple](const AdmobAdError& error) {
        if (self)
            simple ? self->SimpleHandleOnAdFailedToLoad(error)
                   : self->BigHandleOnAdFailedToLoad(error);
    };
    view.OnAdFullScreenContentOpened = [self, simple] {
        if (self) simple ? self->SimpleHandleOnAdOpened() : self->BigHandleOnAdOpened();
    };
    view.OnAdFullScreenContentClosed = [self, simple] {
        if (self) simple ? self->SimpleHandleOnAdClosed() : self->BigHandleOnAdClosed();
    };
    view.OnAdPaid = [self, simple](const AdmobAdValue& value) {
        if (self) simple ? self->onBannerAdPaid(value) : self->onBigBannerAdPaid(value);
    };
}

// Clears the five handlers that attach sets; one added there has to be cleared here too, or a
// replaced view could still report through it.
void AdmobBanners::detach(AdmobBannerView& view) {
    view.OnBannerAdLoaded = nullptr;
    view.OnBannerAdLoadFailed = nullptr;
    view.OnAdFullScreenContentOpened = nullptr;
    view.OnAdFullScreenContentClosed = nullptr;
    view.OnAdPaid = nullptr;
}

// Passes hideBanner in as the action, so BannerEvents can take the banner away without knowing
// which network's view holds it.
void AdmobBanners::SimpleHandleOnAdLoaded() {
    if (HubState* hub = HubState::Instance(engine()))
        BannerEvents::loaded(*hub, BannerKind::Simple, [this] { hideBanner(); });
}
void AdmobBanners::BigHandleOnAdLoaded() {
    if (HubState* hub = HubState::Instance(engine()))
        BannerEvents::loaded(*hub, BannerKind::Big, [this] { hideBigBanner(); });
}

void AdmobBanners::SimpleHandleOnAdFailedToLoad(const AdmobAdError& error) {
    log(BannerEvents::failedText(BannerKind::Simple) + error.message);
}
void AdmobBanners::BigHandleOnAdFailedToLoad(const AdmobAdError& error) {
    log(BannerEvents::failedText(BannerKind::Big) + error.message);
}

// The full-screen-opened event is treated as the click: the hub's click handling runs first, then
// the click is logged under the simple banner's placeholder.
void AdmobBanners::SimpleHandleOnAdOpened() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    BannerEvents::clicked(*hub);
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdClick, AdFormats::Banner,
                                                      hub->Placeholder_Banner, nullptr);
}
void AdmobBanners::BigHandleOnAdOpened() {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    log("BigBannerHandleAdOpened event received");
    BannerEvents::clicked(*hub);
    FirebaseManager::Instance(engine())->logAdmobData(AdStatus::AdClick, AdFormats::MedRect,
                                                      hub->Placeholder_BigBanner, nullptr);
}

void AdmobBanners::SimpleHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}
void AdmobBanners::BigHandleOnAdClosed() {
    log("BannerHandleAdClosed event received");
}

void AdmobBanners::onBannerAdPaid(const AdmobAdValue& adValue) {
    onPaid(BannerKind::Simple, adValue);
}
void AdmobBanners::onBigBannerAdPaid(const AdmobAdValue& adValue) {
    onPaid(BannerKind::Big, adValue);
}

// Both trackers and the paid event receive adValue as it came. Only the log line converts it:
// Value is in millionths of the currency unit, so 2500 becomes 0.0025.
void AdmobBanners::onPaid(BannerKind kind, const AdmobAdValue& adValue) {
    HubState* hub = HubState::Instance(engine());
    if (!hub) return;
    bool simple = kind == BannerKind::Simple;
    Quorvex_Adjust::Instance(engine())->trackAdmobRevenue(adValue);
    Quorvex_AppsFlyer::Instance(engine())->trackAdmobRevenue(adValue);
    FirebaseManager& firebase = *FirebaseManager::Instance(engine());
    firebase.logFirstSessionImpression(AdFormats::Banner);
    log(std::string(simple ? "onBannerAdPaid " : "onBigBannerAdPaid ") +
        FirebaseManager::decimalText(double(adValue.Value) / 1000000.0) + " " +
        adValue.CurrencyCode);
    firebase.logAdmobData(AdStatus::AdPaid, simple ? AdFormats::Banner : AdFormats::MedRect,
                          simple ? hub->Placeholder_Banner : hub->Placeholder_BigBanner, &adValue);
}

} // namespace gyrix
