/*
 * Tests the daily reward dialog inside a board scene whose device clock the test controls. A game
 * gets its saved claim and its clock first and is started only then, because by the end of the
 * start it is settled whether the dialog is open and on which slot. The tests then claim by
 * tapping a button or by calling the reward methods, and read the outcome from the settings store,
 * the dialog and the slot covers. Table tests build a new game for each case, so no claim carries
 * over into the next.
 */
#include "game/DailyReward.h"

#include "BoardFixture.h"
#include "engine/core/Log.h"

#include <chrono>

using namespace gyrix;
using namespace gyrix::test;
using namespace std::chrono;

namespace {

// A local time of 2026-03-10 at 09:15:30, two hours ahead of UTC.
const sys_seconds kClaim = sys_days(year(2026) / 3 / 10) + hours(9) + minutes(15) + seconds(30);
const minutes kOffset{120};

// A game scene whose device clock the test sets.
struct DailyGame {
    BoardGame game;
    // Without this, starting the board would close the dialog before a test could look at it.
    DailyGame() { game.keepDailyDialog = true; }
    // Looked up by engine, since a table test has the fixture's game and the case's game alive
    // together. The scene must be started first.
    DailyReward& daily() { return *DailyReward::instance.get(game.engine); }

    // The device's local clock reads `local`.
    void setLocal(sys_seconds local) {
        // The clock takes UTC plus an offset, so the offset is subtracted here: 09:15:30 local is
        // passed as 07:15:30 UTC.
        game.engine.fakeClock()->set(UtcTime(local - kOffset), kOffset);
    }
    // A device that last claimed at kClaim with this streak, started `later` after it.
    void startAfterClaim(seconds later, int streak) {
        // These fields spell out kClaim one by one, in local time, and must change together with
        // it. Otherwise `later` would no longer be the time since the saved claim.
        game.pref("isFirstTime1", 1);
        game.pref("olddateyear", 2026);
        game.pref("olddatemonth", 3);
        game.pref("olddateday", 10);
        game.pref("olddatehour", 9);
        game.pref("olddateminit", 15);
        game.pref("olddatesec", 30);
        game.pref("continuesDaysPlaying", streak);
        setLocal(kClaim + later);
        game.start();
    }
    bool dialogShown() { return BoardGame::shown(daily().DailyRewardDilog); }
    // Which covers of the day slots are still shown.
    std::vector<bool> covers() {
        // One entry per slot in slot order; false means that the slot has been uncovered.
        std::vector<bool> shown;
        for (auto& cover : daily().DaysButton)
            shown.push_back(BoardGame::shown(cover));
        return shown;
    }
};

// Inheriting from DailyGame lets a test body use game, daily() and setLocal() directly.
struct Daily : ::testing::Test, DailyGame {};

} // namespace

TEST_F(Daily, FirstStartOpensOnTheFirstSlotAndAPlainClaimRecordsTheDay) {
    setLocal(kClaim);
    // Set up before the start so that lines logged during the start are caught too.
    LogCapture log;
    game.start();
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(daily().DaysButton.size(), 8u);
    EXPECT_EQ(covers(), std::vector<bool>({false, true, true, true, true, true, true, true}));
    EXPECT_TRUE(log.contains("0"));
    EXPECT_EQ(game.store("isFirstTime1"), 1);

    game.run("tap DailyClaim");
    EXPECT_EQ(game.store("Tickets"), 1);
    EXPECT_EQ(game.store("continuesDaysPlaying"), 1);
    EXPECT_EQ(game.store("olddateyear"), 2026);
    EXPECT_EQ(game.store("olddatemonth"), 3);
    EXPECT_EQ(game.store("olddateday"), 10);
    EXPECT_EQ(game.store("olddatehour"), 9); // local, not UTC
    EXPECT_EQ(game.store("olddateminit"), 15);
    // Only a lower bound: frames have run since the clock was set to second 30.
    EXPECT_GE(game.store("olddatesec"), 30);
    EXPECT_TRUE(log.contains("Coins ----------->>>>>>>>>>>>>>>>>>>> 0"));
    EXPECT_TRUE(BoardGame::shown(daily().Confetti));
    EXPECT_TRUE(daily().Collect_Sound->isPlaying());

    // A second press before the dialog closes pays nothing more, nor does a
    // doubled reward arriving late.
    game.run("tap DailyClaim");
    daily().GetRewardDouble();
    EXPECT_EQ(game.store("Tickets"), 1);
    EXPECT_EQ(game.store("continuesDaysPlaying"), 1);

    // The dialog closes 1.5 s of real time later, whatever the game speed.
    game.engine.time().setTimeScale(0.1f);
    // 1.4 s and then 0.2 s bracket the 1.5 s delay. At a time scale of 0.1 the two add up to only
    // 0.16 s of game time, so a delay counted in game time would leave the dialog open at the
    // second check.
    game.advance(1.4);
    EXPECT_TRUE(dialogShown());
    game.advance(0.2);
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(BoardGame::shown(daily().Confetti));
}

TEST_F(Daily, WhenTheStartRoutineOpensTheDialog) {
    // The distance from the last claim counts without its sign: under 24 h nothing opens and the
    // streak stays, from 24 h to under 48 h the slot numbered like the streak opens, and from 48 h
    // on both go back to 0. A streak of 3 after 47h59 opens slot 3, while a streak of 4 after 48 h
    // opens slot 0. Streaks 7 and 12 also fall back to 0, though only 25 h have passed.
    struct Case {
        const char* name;
        seconds later;
        int streak;
        bool opens;
        int slot;      // dayCount when it opens
        int streakNow; // "continuesDaysPlaying" after the start
    } cases[] = {
        {"23h59 later: not yet", hours(23) + minutes(59), 1, false, 0, 1},
        {"24h later: the next slot", hours(24), 1, true, 1, 1},
        {"30h later: the next slot", hours(30), 1, true, 1, 1},
        {"47h59 later: still the streak", hours(47) + minutes(59), 3, true, 3, 3},
        {"48h later: the streak starts over", hours(48), 4, true, 0, 0},
        {"clock set back 30h counts as forward", -hours(30), 2, true, 2, 2},
        {"clock set back 10h: not yet", -hours(10), 2, false, 0, 2},
        {"streak 6 opens the seventh slot", hours(25), 6, true, 6, 6},
        {"streak 7 ends the cycle of eight", hours(25), 7, true, 0, 0},
        {"a streak no slot holds starts over", hours(25), 12, true, 0, 0},
    };
    for (const Case& c : cases) {
        DailyGame t;
        t.startAfterClaim(c.later, c.streak);
        EXPECT_EQ(t.dialogShown(), c.opens) << c.name;
        EXPECT_EQ(t.daily().dayCount, c.slot) << c.name;
        EXPECT_EQ(t.game.store("continuesDaysPlaying"), c.streakNow) << c.name;
        if (!c.opens) continue;
        // Slots up to and including the due one are uncovered: for slot 3, covers 0 to 3 are gone
        // and 4 to 7 remain.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(t.covers()[size_t(i)], i > c.slot) << c.name << ", cover " << i;
    }
}

TEST_F(Daily, EachSlotPaysItsRowPlainAndDoubled) {
    struct Case {
        int slot, tickets, coins; // plain; doubled pays twice
    } cases[] = {{0, 1, 0},  {1, 2, 0},  {2, 3, 0},    {3, 0, 20},
                 {4, 0, 30}, {5, 0, 40}, {6, 10, 100}, {7, 0, 0}};
    for (const Case& c : cases)
        for (int m : {1, 2}) {
            DailyGame t;
            // A balance above zero shows that coins are added and not overwritten: slot 6 doubled
            // gives 500 + 2 * 100 = 700.
            t.game.pref("Coins", 500);
            // 30 h lies inside the window that keeps the streak, so the streak picks the slot to
            // be paid.
            t.startAfterClaim(hours(30), c.slot == 7 ? 7 : c.slot);
            if (c.slot == 7) t.daily().dayCount = 7; // never due from the start routine
            ASSERT_TRUE(t.dialogShown());
            // Both methods are called directly, because a tap on the double button pays nothing in
            // this setup.
            if (m == 1)
                t.daily().GetReward();
            else
                t.daily().GetRewardDouble();
            EXPECT_EQ(t.game.store("Tickets"), c.tickets * m) << "slot " << c.slot << " x" << m;
            EXPECT_EQ(t.game.store("Coins"), 500 + c.coins * m) << "slot " << c.slot << " x" << m;
        }
}

TEST_F(Daily, AnUnclaimedOrDamagedLastClaimIsADueFirstSlot) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {"never claimed", 0, 0, 0, 0, 0, 0}, {"month 13", 2026, 13, 1, 0, 0, 0},
        {"day 0", 2026, 3, 0, 9, 0, 0},      {"30 February", 2026, 2, 30, 9, 0, 0},
        {"hour 24", 2026, 3, 10, 24, 0, 0},  {"negative minute", 2026, 3, 10, 9, -1, 0},
    };
    for (const Case& c : cases) {
        // The streak of 3 would open slot 3 if the saved date were accepted, so slot 0 and a
        // stored streak of 0 show that it was rejected. Carrying a bad field over would not pass
        // either: hour 24 read as midnight is under 15 h from the clock, and minute -1 read as
        // 08:59 about 16 minutes, both too close for the dialog to open.
        DailyGame t;
        t.game.pref("isFirstTime1", 1);
        t.game.pref("continuesDaysPlaying", 3);
        t.game.pref("olddateyear", c.year);
        t.game.pref("olddatemonth", c.month);
        t.game.pref("olddateday", c.day);
        t.game.pref("olddatehour", c.hour);
        t.game.pref("olddateminit", c.minute);
        t.game.pref("olddatesec", c.second);
        t.setLocal(kClaim);
        t.game.start();
        EXPECT_TRUE(t.dialogShown()) << c.name;
        EXPECT_EQ(t.daily().dayCount, 0) << c.name;
        EXPECT_EQ(t.game.store("continuesDaysPlaying"), 0) << c.name;
        t.daily().GetReward();
        EXPECT_EQ(t.game.store("Tickets"), 1) << c.name;
        // The claim replaces the damaged date with the current one, so the next start has a valid
        // date to count from.
        EXPECT_EQ(t.game.store("olddatemonth"), 3) << c.name;
    }
}

TEST_F(Daily, WithoutTheHubTheDoubleClaimDoesNothing) {
    setLocal(kClaim);
    game.start();
    game.run("tap DailyDouble");
    EXPECT_EQ(game.store("Tickets"), 0);
    EXPECT_TRUE(dialogShown()); // still open for a plain claim
    // Longer than the 1.5 s after which a paid claim closes the dialog, so the tap has not started
    // that countdown.
    game.advance(2);
    EXPECT_TRUE(dialogShown());
}
