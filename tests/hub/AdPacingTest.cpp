/*
 * Checks the two rules that space out ads: the minimum gap since the last ad, and the ad break
 * that calls back at a fixed interval. Both work on the same hub: the gap is its adTimerInter,
 * measured from lastAdShownTime, and an ad break that comes due also has to pass that rule. Tests
 * move time on with run.advance() and count callbacks in fired.
 */
#include "hub/AdPacing.h"

#include "CaseName.h"
#include "FirebaseTestRun.h"

using namespace gyrix;
using namespace gyrix::testing;
using namespace std::chrono_literals;

namespace {

// The hub after remote configuration, with ad breaks switched on remotely
// every 5 s unless a test says otherwise, and no start-up app-open ad (its
// end would move lastAdShownTime).
struct Pacing : ::testing::Test {
    LogCapture log;
    FirebaseTestRun run;
    // Initialised by calling start(), which uses run, so run has to be declared above it; members
    // are built in the order of declaration.
    Quorvex& hub =
        start({"remoteConfig.values.SDKEnableAdBreak=true", "remoteConfig.values.SDKAdBreakTimer=5",
               "remoteConfig.values.SDKEnableOpenAds=false"});
    int fired = 0;

    Quorvex& start(std::vector<const char*> profile) {
        // The profile entries go in before the run starts, so that the hub sees them when it is
        // configured.
        for (const char* p : profile)
            run.profile(p);
        return run.start();
    }
    std::function<void()> counter() {
        return [this] { ++fired; };
    }
};

} // namespace

struct TimeRuleCase {
    int adTimerInter;
    std::chrono::milliseconds sinceLastAd; // negative: the clock was set back
    bool allowed;
};

void PrintTo(const TimeRuleCase& c, std::ostream* os) {
    *os << "gap " << c.adTimerInter << " s, last ad " << c.sinceLastAd.count() << " ms ago";
}

class TimeRule : public Pacing, public ::testing::WithParamInterface<TimeRuleCase> {};

TEST_P(TimeRule, AllowsAnInterstitialOnlyStrictlyAfterTheGap) {
    const TimeRuleCase& c = GetParam();
    hub.adTimerInter = c.adTimerInter;
    // Subtracting a negative value puts the last ad in the future: -60 s gives a time one minute
    // ahead, and the rule must refuse.
    hub.lastAdShownTime = run.engine.clock().utcNow() - c.sinceLastAd;
    EXPECT_EQ(AdPacing::canShowInterBecauseOfTimeCheck(hub), c.allowed);
}

// The comparison is strict: with a gap of 30 s exactly 30 s is refused and 30001 ms is allowed. A
// gap of 0 still refuses an ad in the same instant.
INSTANTIATE_TEST_SUITE_P(Cases, TimeRule,
                         ::testing::Values(TimeRuleCase{0, 0ms, false}, TimeRuleCase{0, 1ms, true},
                                           TimeRuleCase{30, 10s, false},
                                           TimeRuleCase{30, 30s, false},
                                           TimeRuleCase{30, 30001ms, true},
                                           TimeRuleCase{30, -60s, false}),
                         test::PrintedName());

TEST_F(Pacing, TheRuleLogsTheElapsedTimeAndTheGap) {
    hub.adTimerInter = 30;
    hub.lastAdShownTime = run.engine.clock().utcNow() - 10s;
    AdPacing::canShowInterBecauseOfTimeCheck(hub);
    EXPECT_TRUE(log.contains("Quorvex: LastAdShow Time: 10/30"));
}

TEST(AdBreak, SwitchedOffByDefaultStoresNothing) {
    LogCapture log;
    FirebaseTestRun run;
    Quorvex& hub = run.start();
    int fired = 0;
    AdPacing::setAdBreakCallBack(
        hub, [&] { ++fired; }, false);
    EXPECT_TRUE(log.contains("Quorvex: AdBreak is Disabled..Make sure it is enabled."));
    // Much longer than the 5 s interval used elsewhere, to show that no callback was kept.
    run.advance(130);
    EXPECT_EQ(fired, 0);
}

TEST_F(Pacing, RepeatsEveryIntervalOrRunsOnce) {
    AdPacing::setAdBreakCallBack(hub, counter(), false);
    EXPECT_TRUE(log.contains("Quorvex: AdBreak Started"));
    run.advance(4.9f);
    EXPECT_EQ(fired, 0);
    // 4.9 + 11 = 15.9 s, which passes the marks at 5, 10 and 15 s: three calls, each followed by a
    // restart of the timer.
    run.advance(11);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(log.count("Quorvex: AdBreak Timer Restarted."), 3u);

    AdPacing::stopAdBreakLogic(hub);
    AdPacing::setAdBreakCallBack(hub, counter(), true);
    // Room for several intervals, but the run-once break adds a single call: 3 + 1 = 4.
    run.advance(20);
    EXPECT_EQ(fired, 4);
}

TEST_F(Pacing, WaitsInGameTime) {
    AdPacing::setAdBreakCallBack(hub, counter(), false);
    // At time scale 0 the 30 s add no game time, so the interval has not begun to run down when
    // the scale returns to 1.
    run.engine.time().setTimeScale(0.0f);
    run.advance(30);
    EXPECT_EQ(fired, 0);
    run.engine.time().setTimeScale(1.0f);
    run.advance(5.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Pacing, ARefusalByTheTimeRuleKeepsTheRepetitionGoing) {
    AdPacing::setAdBreakCallBack(hub, counter(), false);
    hub.adTimerInter = 1000;
    // Two intervals end within 10.1 s and both are refused, which gives two log lines and no call.
    // The third, at 15 s, finds the gap lowered to 0 and fires.
    run.advance(10.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(log.count("Quorvex: Cannot Execute Ad Break because Ad is shown some time ago."), 2u);
    hub.adTimerInter = 0;
    run.advance(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(Pacing, ASecondAdBreakReplacesTheFirst) {
    int second = 0;
    AdPacing::setAdBreakCallBack(hub, counter(), false);
    run.advance(2);
    AdPacing::setAdBreakCallBack(
        hub, [&] { ++second; }, false);
    // The second break counts from its own start at 2 s, so it fires at 7 and 12 s, within the
    // 12.5 s reached here. The first would have fired at 5 and 10 s.
    run.advance(10.5f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(second, 2);
    AdPacing::stopAdBreakLogic(hub);
    run.advance(20);
    EXPECT_EQ(second, 2);
}

TEST_F(Pacing, StoppingFromInsideTheCallbackEndsTheRepetition) {
    AdPacing::setAdBreakCallBack(
        hub,
        [this] {
            ++fired;
            AdPacing::stopAdBreakLogic(hub);
        },
        false);
    run.advance(30);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(log.contains("Quorvex: AdBreak Stopped."));
    // The stop takes effect as soon as the callback returns, so the timer is not started again; a
    // further stop only logs that nothing is running.
    EXPECT_FALSE(log.contains("Quorvex: AdBreak Timer Restarted."));
    AdPacing::stopAdBreakLogic(hub);
    EXPECT_TRUE(log.contains("Quorvex: AdBreak is not running; there is nothing to stop."));
}

TEST_F(Pacing, TheCallbackMaySetTheNextAdBreak) {
    int second = 0;
    AdPacing::setAdBreakCallBack(
        hub,
        [&] {
            ++fired;
            // Replaces the repeating break while its own callback is running. The first fires at 5
            // s and not again, the second once at 10 s, although 20 s pass.
            AdPacing::setAdBreakCallBack(
                hub, [&] { ++second; }, true);
        },
        false);
    run.advance(20);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(second, 1);
}
