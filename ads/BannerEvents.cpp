/*
 * Applies to the hub's flags what a banner's load or click means, whichever network it came from;
 * for a load, the kind picks the flags.
 */
#include "ads/BannerEvents.h"

#include "hub/state/HubState.h"

namespace gyrix {

void BannerEvents::loaded(HubState& hub, BannerKind kind, const std::function<void()>& hide) {
    bool simple = kind == BannerKind::Simple;
    hub.log(simple ? "BannerHandleAdLoaded event received"
                   : "BigBannerHandleAdLoaded event received");
    bool& hideCallSent = simple ? hub.bannerHideCallSent : hub.bigBannerHideCallSent;
    if (hideCallSent) {
        hide();
        // Must come after hide(): AdmobBanners::hideBanner sets this same flag to true, and the
        // reference writes through to the hub, so clearing it first would be undone.
        hideCallSent = false;
    } else {
        (simple ? hub.bannerBeingShown : hub.BigbannerBeingShown) = true;
    }
}

std::string BannerEvents::failedText(BannerKind kind) {
    return kind == BannerKind::Simple
               ? "BannerHandleFailedToReceiveAd event received with message: "
               : "BigBannerHandleFailedToReceiveAd event received with message: ";
}

void BannerEvents::clicked(HubState& hub) {
    hub.log("BannerAd Clicked");
    hub.pauseOpenAdsTemporarily();
    hub.enableOpenAdsWhichWereTemporarilyPaused();
    hub.isBannerClicked = true;
}

} // namespace gyrix
