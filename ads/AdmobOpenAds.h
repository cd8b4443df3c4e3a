#pragma once

#include "ads/OpenAdsManager.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobSdk.h"

#include <memory>
#include <optional>

namespace gyrix {

// App-open ads on the Admob network. When remote configuration picks it
// (isOpenAdsAdmob), it runs the start-up ad flow: Admob first, then Max where
// a format needs it.
class AdmobOpenAds : public OpenAdsManager {
    GYRIX_COMPONENT(AdmobOpenAds)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static AdmobOpenAds* Instance();
    static AdmobOpenAds* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();         // none but its meaning

    std::shared_ptr<AdmobAppOpenAd> appOpenAd; // the loaded ad, dropped at its dismissal
    AdmobAdRequest adRequest;                  // the request of the last load

    void InternalOpeanAdOnStartup() override;
    void LoadOpenAds() override;
    void showOpenAdInternal() override;
    // The load completion: an ad, or none with the error.
    void openAdLoadCallback(std::shared_ptr<AdmobAppOpenAd> ad, std::optional<AdmobAdError> error);
    void RegisterEventHandlers(AdmobAppOpenAd& ad);

private:
    bool adHeld() override { return appOpenAd != nullptr; }
    void onAdmobInitialised();
    void initMaxForOtherFormats();
    void onPaid(const AdmobAdValue& value);
    static constexpr RunInstance<AdmobOpenAds> _Instance{};
};

} // namespace gyrix
