#pragma once

#include "ads/OpenAdsManager.h"
#include "engine/core/RunInstance.h"
#include "sdk/MaxSdk.h"

#include <string>

namespace gyrix {

// App-open ads on the Max network. When remote configuration picks it
// (isOpenAdsAdmob false), it runs the start-up ad flow: Max first, then Admob
// where a format needs it.
class MaxOpenAds : public OpenAdsManager {
    GYRIX_COMPONENT(MaxOpenAds)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static MaxOpenAds* Instance();
    static MaxOpenAds* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();       // none but its meaning

    bool flg_loadOpenAdonStartUpForInterLoading = false; // the start-up load is pending

    void InternalOpeanAdOnStartup() override;
    void LoadOpenAds() override;
    void showOpenAdInternal() override;

    // The Max network's app-open events (for every app-open unit).
    void HandleAdDidPresentFullScreenContent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void HandleAdFailedToPresentFullScreenContent(const std::string& adUnitId,
                                                  const MaxErrorInfo& error,
                                                  const MaxAdInfo& adInfo);
    void HandleAdDidDismissFullScreenContent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void onOpenAdFailed(const std::string& adUnitId, const MaxErrorInfo& error);
    void onOpenAdLoaded(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void onClick(const std::string& adUnitId, const MaxAdInfo& adInfo);

    // Registers the seven handlers, whichever manager runs the start-up.
    void Start() override;

private:
    bool adHeld() override;
    void onMaxInitialised();
    void initAdmobForOtherFormats();
    static constexpr RunInstance<MaxOpenAds> _Instance{};
};

} // namespace gyrix
