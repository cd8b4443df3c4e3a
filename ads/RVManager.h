#pragma once

#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobSdk.h"
#include "sdk/MaxSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

class Quorvex;

// Loads and shows rewarded videos on the network the hub's areRewardedAdmob
// names, decides at the end of each video whether the viewer earned the
// reward, and then runs the caller's completion callback. A companion of the
// hub for the whole run.
class RVManager : public Component {
    GYRIX_COMPONENT(RVManager)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static RVManager* Instance();
    static RVManager* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();      // none but its meaning

    std::function<void()> rewardedVideoAdCallbackAction; // completion of the current show
    bool rewardedVideoAdisCompleted = false;             // the current show earned its reward
    bool rewardedVideoAdClosed = false;                  // the Admob close, for the next frame
    int retryAttempt = 0;                                // Max load failures in this run
    double retryDelay = 0;                               // seconds: the last Max retry's delay
    std::shared_ptr<AdmobRewardedAd> rewardedVideoAd;

    void loadRewardedVideoAds();
    void loadAdmobRewardedAds();
    bool isRewardedVideoAdAvailable();
    void showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                              std::function<void()> rewardedFailedCallback);

    // The Max network's rewarded events (for every rewarded unit).
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const MaxErrorInfo& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const MaxErrorInfo& error,
                                          const MaxAdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const MaxReward& reward,
                                         const MaxAdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& impressionData);
    void onAdClickedEvent(const std::string& adUnitId, const MaxAdInfo& adInfo);

    void log(std::string_view msg);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // A new show: its reward starts unearned and its close unhandled.
    void beginShow(std::function<void()> rewardedAdCompleted);
    // The reward of show `show`. Earned after that show's close was handled,
    // it pays at once; a reward of an earlier show pays nothing now.
    void rewardEarned(int show);
    // Runs the completion callback when the current show earned its reward.
    bool payIfEarned();
    void registerAdmobHandlers(AdmobRewardedAd& ad);
    // What a close does on either network before that network's own step;
    // the hub, or none when there is no hub.
    Quorvex* noteClosed();
    void onAdmobClosed();
    void onAdmobPaid(const AdmobAdValue& value);

    std::shared_ptr<AdmobRewardedAd> shownAd_; // the Admob video of the current show
    int currentShow_ = 0;      // shows started in this run; the reward belongs to this one
    bool closeHandled_ = true; // the current show's close has been decided
    static constexpr RunInstance<RVManager> _Instance{};
};

} // namespace gyrix
