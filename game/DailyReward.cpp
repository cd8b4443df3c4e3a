/*
 * Decides at start whether a daily reward is due, opens the dialog for it and pays it once. Start
 * compares the stored time of the last claim with the local clock, picks the day slot from the
 * stored streak and calls setReward. A claim, plain or doubled after an ad, runs through claim(),
 * which pays by dayCount, stores the new claim time and raises the streak for the next visit. The
 * dialog then closes itself after a short delay.
 */
#include "game/DailyReward.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"
#include "game/Coins.h"
#include "game/GameManager.h"
#include "hub/Quorvex.h"

#include <array>
#include <string_view>

namespace gyrix {

namespace {

using namespace std::chrono;

constexpr std::string_view kPlaceholder = "Daily Reward";
constexpr float kCloseSeconds = 1.5f;

// The six keys of the last claim's local date and time, in that order.
constexpr std::array<std::string_view, 6> kDateKeys{"olddateyear", "olddatemonth", "olddateday",
                                                    "olddatehour", "olddateminit", "olddatesec"};

// Lets scene fields be left unset: an empty reference is skipped.
void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

// A missing key counts as 0, and the sum stops at the integer limit instead of wrapping round.
void add(SettingsStore& store, std::string_view key, int amount) {
    store.setInt(key, saturatingAdd(store.getInt(key, 0), amount));
}

} // namespace

void DailyReward::Awake() {
    instance.set(engine(), this);
}

void DailyReward::OnDestroy() {
    if (instance.get(engine()) == this) instance.set(engine(), nullptr);
}

sys_seconds DailyReward::localNow() const {
    return floor<seconds>(engine().clock().localNow());
}

// Counts whole 24-hour spans, not calendar dates, and the order of the arguments does not matter.
// 23 h 59 min gives 0, 24 h gives 1 and 47 h 59 min still gives 1, even if midnight has passed
// twice.
long long DailyReward::daysBetween(sys_seconds a, sys_seconds b) {
    seconds apart = a > b ? a - b : b - a;
    return apart / days(1);
}

// Reads the six keys back into one time, or nothing when they form no real date. A missing key
// reads as 0, so a store without a claim fails on the year; date.ok() also turns down days such as
// 30 February.
std::optional<sys_seconds> DailyReward::storedClaim(const SettingsStore& store) {
    std::array<int, 6> v{};
    for (size_t i = 0; i < kDateKeys.size(); ++i)
        v[i] = store.getInt(kDateKeys[i], 0);
    year_month_day date{year(v[0]), month(unsigned(v[1])), day(unsigned(v[2]))};
    if (v[0] < 1 || v[0] > 9999 || v[1] < 1 || v[2] < 1 || !date.ok()) return std::nullopt;
    if (v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
        return std::nullopt;
    return sys_days(date) + hours(v[3]) + minutes(v[4]) + seconds(v[5]);
}

void DailyReward::Start() {
    SettingsStore& store = engine().store();
    // The very first start opens the dialog without looking at any claim time. The flag is stored
    // now, not on the claim, so this branch runs only once per store.
    if (store.getInt("isFirstTime1", 0) != 1) {
        store.setInt("isFirstTime1", 1);
        setReward();
        return;
    }
    auto last = storedClaim(store);
    // Without a valid claim the gap is taken as 2, the smallest value that breaks the streak.
    long long d = last ? daysBetween(localNow(), *last) : 2;
    // Less than 24 hours since the last claim: the dialog stays closed.
    if (d == 0) return;
    int slots = int(DaysButton.size());
    if (d >= 2) {
        // Also when no valid claim is stored (the first dialog was left
        // unclaimed, or the keys are damaged): the streak starts over.
        store.setInt("continuesDaysPlaying", 0);
    } else {
        int streak = store.getInt("continuesDaysPlaying", 0);
        // At the end of the cycle it starts over; so does a streak no slot
        // holds (a damaged store), which would otherwise never pay again.
        if (streak == slots - 1 || streak < 0 || streak > slots - 1)
            store.setInt("continuesDaysPlaying", 0);
        // Read again from the store because the reset just above may have changed it.
        dayCount = store.getInt("continuesDaysPlaying", 0);
    }
    setReward();
}

// Opens the dialog and lets claim() go through. Covers are hidden up to and including the due day:
// dayCount 2 hides entries 0, 1 and 2. The second bound keeps a dayCount beyond the list from
// reading past its end.
void DailyReward::setReward() {
    Log::get().info(std::to_string(dayCount));
    open_ = true;
    setActive(DailyRewardDilog, true);
    for (int i = 0; i <= dayCount && i < int(DaysButton.size()); ++i)
        setActive(DaysButton[size_t(i)], false);
}

void DailyReward::GetReward() {
    claim(1);
}

void DailyReward::GetRewardDouble() {
    claim(2);
}

void DailyReward::claim(int m) {
    // One claim per opening: a second press, or a doubled reward arriving
    // after a plain claim, pays nothing.
    if (!open_ || claimed_) return;
    // Set before anything is paid, so a repeated call finds the claim already taken.
    claimed_ = true;
    setActive(Confetti, true);
    if (Collect_Sound) Collect_Sound->Play();
    SettingsStore& store = engine().store();
    {
        // The inner block ends the transaction before the coin total is read for display. The
        // three writes belong together: a reward stored without its claim time could be collected
        // again on the next start.
        auto claimed = store.transaction(); // the reward, the claim's time and the streak
        EachDayReward(m);
        SetValues();
    }
    if (GameManager* gm = GameManager::instance.get(engine()))
        GameManager::DisplayDigits(store.getInt("Coins", 0), gm->coinsText.get());
    StartRoutine(DailogeOff());
    Log::get().info("Coins ----------->>>>>>>>>>>>>>>>>>>> " +
                    std::to_string(store.getInt("Coins", 0)));
}

// Pays the slot in dayCount, with m as the factor: slot 3 gives 20 Coins plain and 40 doubled,
// slot 6 gives 100 Coins and 10 Tickets, or 200 and 20. A slot outside 0 to 6 pays nothing, though
// claim() still records the claim.
void DailyReward::EachDayReward(int m) {
    SettingsStore& store = engine().store();
    switch (dayCount) {
    case 0:
        add(store, "Tickets", m);
        break;
    case 1:
        add(store, "Tickets", 2 * m);
        break;
    case 2:
        add(store, "Tickets", 3 * m);
        break;
    case 3:
        add(store, "Coins", 20 * m);
        break;
    case 4:
        add(store, "Coins", 30 * m);
        break;
    case 5:
        add(store, "Coins", 40 * m);
        break;
    case 6:
        add(store, "Coins", 100 * m);
        add(store, "Tickets", 10 * m);
        break;
    default:
        break;
    }
}

// Stores the claim time in the form storedClaim reads, local time included, so both must use the
// same key order and the same clock. The streak is raised in the store only; dayCount keeps the
// slot just paid.
void DailyReward::SetValues() {
    SettingsStore& store = engine().store();
    sys_seconds now = localNow();
    // Flooring to midnight splits the time in two: the day gives the date, and the remainder,
    // always under 24 hours, gives the clock fields.
    sys_days today = floor<days>(now);
    year_month_day date{today};
    hh_mm_ss<seconds> time{now - today};
    std::array<int, 6> v{
        int(date.year()),          int(unsigned(date.month())), int(unsigned(date.day())),
        int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
    for (size_t i = 0; i < kDateKeys.size(); ++i)
        store.setInt(kDateKeys[i], v[i]);
    add(store, "continuesDaysPlaying", 1);
}

Routine DailyReward::DailogeOff() {
    // Waits in real time, so a paused or slowed game does not hold the dialog open.
    co_await WaitForSecondsRealtime{kCloseSeconds};
    CloseDialog();
}

void DailyReward::CloseDialog() {
    setActive(Confetti, false);
    setActive(DailyRewardDilog, false);
}

// Asks for a rewarded video whose first callback pays double; the second one falls back to
// PlayInterRewardVideo. Both end in claim(), so whichever answers first pays and later answers do
// nothing.
void DailyReward::PlayRewardedVideo() {
    if (claimed_) return;        // nothing left to double
    Ref<DailyReward> self(this); // the scene may be gone when the ad answers
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRewardedVideoAds(
            std::string(kPlaceholder),
            [self] {
                if (self) self->GetRewardDouble();
            },
            [self] {
                if (self) self->PlayInterRewardVideo();
            });
}

// The last resort for doubling: it passes an empty second callback, so no further attempt follows
// and the plain claim remains open.
void DailyReward::PlayInterRewardVideo() {
    Ref<DailyReward> self(this);
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRVInter(std::string(kPlaceholder),
                         [self] {
                             if (self) self->GetRewardDouble();
                         },
                         {});
}

const FieldTableBase& DailyReward::fields() {
    static const FieldTable<DailyReward> table =
        FieldTable<DailyReward>("The daily reward calendar and its dialog: a reward every 24 "
                                "hours from the last claim, a streak kept within 48 hours.")
            .field("DailyRewardDilog", &DailyReward::DailyRewardDilog,
                   "the dialog, opened when a day is due")
            .field("DaysButton", &DailyReward::DaysButton,
                   "one cover per day slot, in day order, hidden up to the due day; N entries "
                   "pay slots 0 to N-2 in turn (8 reach all seven paying slots)")
            .field("dayCount", &DailyReward::dayCount, "the day slot that is due")
            .atLeast(0)
            .field("Confetti", &DailyReward::Confetti, "shown on a claim")
            .field("Collect_Sound", &DailyReward::Collect_Sound, "played on a claim");
    return table;
}

} // namespace gyrix
