#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/RunInstance.h"

#include <chrono>
#include <optional>
#include <vector>

namespace gyrix {

// The daily reward calendar: when it starts it decides from the time of the
// last claim whether a day's reward is due and opens its dialog on the day of
// the streak; the player claims it plain, or doubled for a rewarded video. A
// day is 24 hours from the last claim; a claim within 48 hours keeps the streak.
class DailyReward final : public Component {
    GYRIX_COMPONENT(DailyReward)
public:
    static constexpr RunInstance<DailyReward> instance{};

    // Scene fields: meanings in fields().
    Ref<GameObject> DailyRewardDilog;
    std::vector<Ref<GameObject>> DaysButton; // one per day slot; N entries pay slots 0..N-2
    int dayCount = 0;                        // the day slot that is due
    Ref<GameObject> Confetti;
    Ref<AudioSource> Collect_Sound;

    void setReward();            // opens the dialog on day slot dayCount
    void GetReward();            // the plain claim
    void PlayRewardedVideo();    // the double-claim control
    void PlayInterRewardVideo(); // the fallback when no rewarded video is ready
    void GetRewardDouble();      // an ad's reward: the doubled claim
    void EachDayReward(int m);   // pays the row of dayCount, m times
    void SetValues();            // records the claim: its local time and the streak
    // The dialog's close control: leaves without a claim, so nothing is
    // recorded and the dialog opens again at the next start.
    void CloseDialog();

    // Whole days between two local times, however their order.
    static long long daysBetween(std::chrono::sys_seconds a, std::chrono::sys_seconds b);
    // The local time of the last claim from its six stored keys; none when
    // they do not form a valid date and time (no claim ever stored).
    static std::optional<std::chrono::sys_seconds> storedClaim(const SettingsStore& store);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static const FieldTableBase& fields();

private:
    void claim(int m);
    Routine DailogeOff();
    std::chrono::sys_seconds localNow() const;

    bool open_ = false;    // the dialog was opened for a due day
    bool claimed_ = false; // this opening's reward is paid: one claim per opening
};

} // namespace gyrix
