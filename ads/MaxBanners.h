#pragma once

#include "ads/BannerEvents.h"
#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdNetworkTypes.h"
#include "sdk/MaxSdk.h"

#include <string>
#include <string_view>

namespace gyrix {

// The simple banner and the big (medium-rectangle) banner on the Max network.
// The hub's banner operations call it; it lives for the whole run.
class MaxBanners : public Component {
    GYRIX_COMPONENT(MaxBanners)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static MaxBanners* Instance();
    static MaxBanners* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();       // none but its meaning

    MaxBannerPosition CurrentSimpleBannerPosition = MaxBannerPosition::TopCenter;
    MaxAdViewPosition CurrentBigBannerPosition = MaxAdViewPosition::BottomLeft;
    bool isBannerOverridden = false; // the adaptive argument of the last show

    void ShowBanner(MaxBannerPosition bannerPosition, bool canBannerBeAdaptive);
    void showBigBanner(MaxAdViewPosition bigBannerPosition);
    void hideBanner();
    void hideBigBanner();
    // A banner of that kind was created and not destroyed since: loading or on screen.
    bool hasSimpleBanner() const { return simpleCreated_; }
    bool hasBigBanner() const { return bigCreated_; }

    // The network's banner and medium-rectangle events (not filtered by unit id).
    void SimpleHandleOnAdLoaded(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void SimpleHandleOnAdFailedToLoad(const std::string& adUnitId, const MaxErrorInfo& error);
    void OnAdRevenuePaidEventBanner(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void onBannerClicked(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void BigHandleOnAdLoaded(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void BigHandleOnAdFailedToLoad(const std::string& adUnitId, const MaxErrorInfo& error);
    void OnAdRevenuePaidEventBigBanner(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void onBigBannerClicked(const std::string& adUnitId, const MaxAdInfo& adInfo);

    void log(std::string_view msg);

    void Awake() override;
    void Start() override;

private:
    void onClicked(BannerKind kind, const MaxAdInfo& adInfo);
    void onPaid(BannerKind kind, const MaxAdInfo& adInfo);
    bool simpleCreated_ = false;
    bool bigCreated_ = false;
    static constexpr RunInstance<MaxBanners> _Instance{};
};

} // namespace gyrix
