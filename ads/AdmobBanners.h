#pragma once

#include "ads/BannerEvents.h"
#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdNetworkTypes.h"
#include "sdk/AdmobSdk.h"

#include <memory>
#include <string_view>

namespace gyrix {

// The simple banner and the big (medium-rectangle) banner on the Admob
// network. The hub's banner operations call it; it lives for the whole run.
class AdmobBanners : public Component {
    GYRIX_COMPONENT(AdmobBanners)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static AdmobBanners* Instance();
    static AdmobBanners* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();         // none but its meaning

    std::shared_ptr<AdmobBannerView> SimplebannerView; // the live simple banner
    std::shared_ptr<AdmobBannerView> BigBannerView;    // the live big banner
    AdmobAdRequest SimpleBannerRequest;                // built for the simple banner last
    AdmobAdRequest BigBannerRequest;                   // built for the big banner last
    AdmobAdSize CurrentSimpleBannerSize =
        AdmobAdSize::Banner(); // after an adaptive show: that size
    AdmobAdPosition CurrentSimpleBannerPosition = AdmobAdPosition::Top;
    AdmobAdPosition CurrentBigBannerPosition = AdmobAdPosition::BottomLeft;
    bool isCurrentoverRideFirebaseSize = false; // the adaptive argument of the last show

    void ShowBanner(AdmobAdSize adSize, AdmobAdPosition bannerPosition,
                    bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive);
    void showBigBanner(AdmobAdPosition bigBannerPosition);
    void hideBanner();
    void hideBigBanner();
    // A view of that kind exists: loading or on screen.
    bool hasSimpleBanner() const { return SimplebannerView != nullptr; }
    bool hasBigBanner() const { return BigBannerView != nullptr; }

    // The views' callbacks.
    void SimpleHandleOnAdLoaded();
    void SimpleHandleOnAdFailedToLoad(const AdmobAdError& error);
    void SimpleHandleOnAdOpened();
    void SimpleHandleOnAdClosed();
    void onBannerAdPaid(const AdmobAdValue& adValue);
    void BigHandleOnAdLoaded();
    void BigHandleOnAdFailedToLoad(const AdmobAdError& error);
    void BigHandleOnAdOpened();
    void BigHandleOnAdClosed();
    void onBigBannerAdPaid(const AdmobAdValue& adValue);

    void log(std::string_view msg);

    void Awake() override;

private:
    void attach(AdmobBannerView& view, BannerKind kind);
    static void detach(AdmobBannerView& view);
    void onPaid(BannerKind kind, const AdmobAdValue& adValue);
    static constexpr RunInstance<AdmobBanners> _Instance{};
};

} // namespace gyrix
