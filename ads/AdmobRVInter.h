#pragma once

#include "ads/RewardedShows.h"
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
// network's events into the caller's callbacks in its per-frame step, and
// loads again after every show with a growing delay. Every show ends in
// exactly one callback: the completed one as soon as both the reward and the
// close are in, the failed one when the ad fails to open, or
// RewardedShows::kRewardGraceSeconds after a close without the reward (a
// reward may still arrive in that time, even once the next show has begun,
// and pays the show that earned it).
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
    bool invokeLoadCall = false; // a reload is to be scheduled at the next frame
    // The last show request's callbacks; a request while an ad is on screen
    // hands them to that show as well.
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
    double now() const;
    void onClosed(const AdmobFullScreenAd* ad);
    void onFailedToOpen(const AdmobFullScreenAd* ad, const AdmobAdError& error);
    void rewardEarned(const std::shared_ptr<RewardedShows::Show>& show);
    void onPaid(const AdmobAdValue& value);

    RewardedShows shows_;
    static constexpr RunInstance<AdmobRVInter> _Instance{};
};

} // namespace gyrix
