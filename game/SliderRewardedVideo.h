#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace gyrix {

// The reward multiplier of an outcome panel: a pointer swings across zones
// tagged "2x" to "5x"; a claim stops it and, for a rewarded video, pays the
// level's coins again times the zone's factor. Sits on the pointer, which also
// carries a UiZoneTrigger; the Tween that moves it is on the pointer or a parent.
class SliderRewardedVideo final : public Component {
    GYRIX_COMPONENT(SliderRewardedVideo)
public:
    Ref<Text> claimMultiplierText; // the multiplied payout under the pointer
    int xMultiple = 0;             // factor of the zone last entered, 2..5; 0 before any

    void Start() override;
    void OnTriggerEnter2D(GameObject& zone) override;

    void ShowRewardedVideo(); // the claim control
    void ShowTheAd();
    void ShowInterAd(); // the fallback when no rewarded video can be shown
    void RewardUser();  // the ad's reward
    void PlayNextLevel();

    static const FieldTableBase& fields();

private:
    Routine Reward();
    bool claimed_ = false;  // the pointer has stopped: its factor no longer changes
    bool rewarded_ = false; // the multiplied amount is paid once, however often the ad rewards
};

} // namespace gyrix
