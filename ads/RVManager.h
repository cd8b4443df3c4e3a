#pragma once

#include "ads/RewardedShows.h"
#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobSdk.h"
#include "sdk/MaxSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gyrix {

class HubState;

// Loads and shows rewarded videos on the network the hub's areRewardedAdmob
// names, decides at the end of each video whether the viewer earned the
// reward, and then runs the caller's completion callback: at most once per
// show, and never for a video closed without its reward. A reward reported
// after the close (up to RewardedShows::kRewardGraceSeconds later, even once
// the next video has begun) pays the show that earned it. A companion of the
// hub for the whole run.
class RVManager : public Component {
    GYRIX_COMPONENT(RVManager)

public:
    // The run's manager, looked up among the loaded objects; null if none.
    static RVManager* Instance();
    static RVManager* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();      // none but its meaning

    int retryAttempt = 0;                             // Max load failures in this run
    double retryDelay = 0;                            // seconds: the last Max retry's delay
    std::shared_ptr<AdmobRewardedAd> rewardedVideoAd; // loaded, not yet shown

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
    double now() const;
    void rewardEarned(const std::shared_ptr<RewardedShows::Show>& show);
    // Runs the completion of every show that is decided now.
    void decide();
    void registerAdmobHandlers(AdmobRewardedAd& ad);
    // What a close does on either network before that network's own step;
    // the hub, or none when there is no hub.
    HubState* noteClosed();
    void onAdmobClosed(const AdmobFullScreenAd* ad);
    void onAdmobPaid(const AdmobAdValue& value);

    RewardedShows shows_;
    static constexpr RunInstance<RVManager> _Instance{};
};

} // namespace gyrix
