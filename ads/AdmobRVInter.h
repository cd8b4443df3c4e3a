#pragma once

#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

// Rewarded interstitials, on the Admob network only. It sits on the hub's
// RVInterObj, which stays inactive (so the manager is absent) until remote
// configuration assigns the format to Admob. It loads one ad ahead, turns the
// network's events into the caller's callbacks at the next frame, and loads
// again after every show with a growing delay.
class AdmobRVInter : public Component {
    GYRIX_COMPONENT(AdmobRVInter)

public:
    // The active manager, looked up among the active objects; null while absent.
    static AdmobRVInter* Instance();
    static AdmobRVInter* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();         // none but its meaning

    std::shared_ptr<AdmobRewardedInterstitialAd> _rewardedInterstitialAd; // loaded, to be shown
    int retryAttempt = 0;        // reloads scheduled in this run; never reset
    double retryDelay = 0;       // seconds: the delay of the last reload
    bool adCompleted = false;    // the completed callback is due at the next frame
    bool adFailed = false;       // the failed callback is due at the next frame
    bool invokeLoadCall = false; // a reload is to be scheduled at the next frame
    bool adRewarded = false;     // the show in progress earned its reward
    std::function<void()> rvCompletedCallBack;
    std::function<void()> rvFailedCallBack;

    void loadAdmobRVInter();
    void showAdmobRVInter(const std::string& placeHolderName,
                          std::function<void()> rewardedAdCompleted,
                          std::function<void()> rewardedFailedCallback);
    bool isRewardedIntertitialAvailable();
    void invokeLoadAd();
    void RegisterEventHandlers(AdmobRewardedInterstitialAd& ad);
    void UnRegisterEventHandlers(AdmobRewardedInterstitialAd& ad);

    void log(std::string_view msg);

    void Update() override;

private:
    void onClosed();
    // The reward of show `show`. After that show's close it still pays
    // (turning the failure its close reported into the completion); a reward
    // of an earlier show pays nothing.
    void rewardEarned(int show);
    void onPaid(const AdmobAdValue& value);

    int currentShow_ = 0;    // ads shown in this run; a reward belongs to one
    bool closeSeen_ = false; // the current show's ad has closed
    static constexpr RunInstance<AdmobRVInter> _Instance{};
};

} // namespace gyrix
