/*
 * Exercises interstitials through the hub on fake Max and Admob back ends. A test makes an ad
 * ready or raises a network event by hand, advances game time, and compares the recorded load
 * requests, callback counts and hub state such as `lastAdShownTime`. The cases cover the retry
 * delay after failed loads, the callback at the close, the time rule between ads, and handlers
 * that must keep working when the network flag changes.
 */
#include "AdsTestRun.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

constexpr const char* kMaxUnit = "fake-max-interstitial-unit";

// Member order matters: `ads` must exist before `hub` calls `start()` on it, and `manager` is
// fetched from the run after that start. Reordering the fields would reorder their initialisation.
struct Interstitials : ::testing::Test {
    AdsTestRun ads;
    Quorvex& hub = ads.start();
    InterestitialsManager& manager = ads.inter();

    size_t maxLoads() const { return ads.max.count(std::string("LoadInterstitial ") + kMaxUnit); }
    void failMaxLoad() { ads.max.interstitial.OnAdLoadFailedEvent.raise(kMaxUnit, {"No fill"}); }
};

} // namespace

// Failure n, counted from 1, sets a delay of 2^min(n, 6) seconds: the sixth gives 64 and the
// seventh stays at 64 instead of 128.
TEST_F(Interstitials, MaxRetriesWaitTwoToTheFailuresCappedAtSixtyFourOverTheRun) {
    std::vector<double> delays;
    for (int failure = 0; failure < 7; ++failure) {
        failMaxLoad();
        delays.push_back(manager.retryDelay);
        size_t before = maxLoads();
        // Stops 0.1 s before the delay ends and then goes 0.1 s past it. For a delay of 8 the load
        // must be absent at 7.9 s and there at 8.1 s.
        ads.run.advance(float(manager.retryDelay) - 0.1f);
        EXPECT_EQ(maxLoads(), before) << "retry " << failure << " came early";
        ads.run.advance(0.2f);
        EXPECT_EQ(maxLoads(), before + 1) << "retry " << failure << " did not come";
        // A load that succeeds in between does not start the ladder again.
        ads.max.interstitial.OnAdLoadedEvent.raise(kMaxUnit, ads.info(kMaxUnit));
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(ads.log.count("Quorvex: InterHandleFailedToReceiveAd event received with message: "
                            "No fill"),
              7u);
}

// The closed callback runs inside the close on Max and at the manager's next
// frame on Admob; either way the close time is already stamped.
struct CloseCase {
    const char* name;
    bool admob;
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}
class InterstitialClose : public Interstitials, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(InterstitialClose, RunsTheCallbackWithTheCloseTimeAlreadyStamped) {
    bool admob = GetParam().admob;
    hub.areIntertitialsAdmob = admob;
    std::shared_ptr<FakeAdmobInterstitial> ad;
    // Admob shows an ad object, which is requested and filled first, and the test keeps it to
    // raise its close event later. For Max it is enough to mark the unit ready.
    if (admob) {
        manager.loadInterestitials();
        ad = ads.admob.fillInterstitial();
    } else {
        ads.max.ready.insert(kMaxUnit);
    }
    std::optional<UtcTime> seenAtCallback;
    int calls = 0;
    ASSERT_TRUE(hub.ShowInterestitial("LevelComplete", [&] {
        ++calls;
        seenAtCallback = hub.lastAdShownTime;
    }));
    EXPECT_TRUE(hub.isOpenAdsPaused());
    // Moves the clock away from the moment of the show, so a time stamped at the show could not
    // pass for the close time.
    ads.run.advance(5);
    UtcTime closedAt = ads.run.engine.clock().utcNow();
    if (admob)
        ad->OnAdFullScreenContentClosed();
    else
        ads.max.interstitial.OnAdHiddenEvent.raise(kMaxUnit, ads.info(kMaxUnit));
    EXPECT_EQ(calls, admob ? 0 : 1) << "inside the close event";
    ads.run.frames(1);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seenAtCallback);
    EXPECT_EQ(*seenAtCallback, closedAt);
    EXPECT_FALSE(hub.AdShowingAtTheMoment);
    ads.run.frames(2);
    EXPECT_EQ(calls, 1) << "the callback is cleared after it ran";
    // The close asked for the next interstitial.
    if (admob)
        EXPECT_EQ(ads.admob.interstitialLoads.size(), 1u);
    else
        EXPECT_EQ(maxLoads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Networks, InterstitialClose,
                         ::testing::Values(CloseCase{"Max", false}, CloseCase{"Admob", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refused show still leaves its callback stored. The later show passes none of its own, and
// its close runs the stored one, so a caller must not take `false` to mean that the callback is
// dropped.
TEST_F(Interstitials, ACallbackOfARefusedShowRunsAtTheNextInterstitialsClose) {
    int earlier = 0;
    hub.adTimerInter = 3600;
    hub.lastAdShownTime = ads.run.engine.clock().utcNow();
    EXPECT_FALSE(hub.ShowInterestitial("GamePlayAd", [&] { ++earlier; }));
    EXPECT_TRUE(ads.log.contains("Quorvex: Cannot Show Ads because of time."));
    EXPECT_EQ(maxLoads(), 0u) << "the time rule requests no load";
    hub.adTimerInter = 0;
    ads.run.frames(1);
    ads.max.ready.insert(kMaxUnit);
    ASSERT_TRUE(hub.ShowInterestitial("LevelComplete"));
    EXPECT_EQ(earlier, 0);
    ads.max.interstitial.OnAdHiddenEvent.raise(kMaxUnit, ads.info(kMaxUnit));
    EXPECT_EQ(earlier, 1);
}

// The 3600 s interval would refuse a show here, yet availability turns true once the unit is
// ready. Asking with none ready requests one load; asking again with one ready leaves the count at
// 1.
TEST_F(Interstitials, AvailabilityIgnoresTheTimeRuleAndLoadsWhenThereIsNone) {
    hub.adTimerInter = 3600;
    hub.lastAdShownTime = ads.run.engine.clock().utcNow();
    EXPECT_FALSE(hub.isInterestitialAvailable());
    EXPECT_EQ(maxLoads(), 1u);
    ads.max.ready.insert(kMaxUnit);
    EXPECT_TRUE(hub.isInterestitialAvailable());
    EXPECT_EQ(maxLoads(), 1u);
}

// Scene value "Admob", remote value "Max": the handlers registered at the
// first frame still serve the Max interstitials, once each.
TEST(InterstitialHandlers, RegisteredOnceAtTheFirstFrameWhateverTheNetworkFlag) {
    AdsTestRun ads;
    Quorvex& hub = ads.start([](Quorvex& scene) { scene.areIntertitialsAdmob = true; });
    EXPECT_EQ(ads.max.interstitial.OnAdHiddenEvent.size(), 1u);
    EXPECT_EQ(ads.max.interstitial.OnAdRevenuePaidEvent.size(), 1u);
    hub.areIntertitialsAdmob = false; // remote configuration
    ads.max.ready.insert(kMaxUnit);
    int closed = 0;
    ASSERT_TRUE(hub.ShowInterestitial("LevelComplete", [&] { ++closed; }));
    ads.max.interstitial.OnAdRevenuePaidEvent.raise(kMaxUnit, ads.info(kMaxUnit));
    EXPECT_TRUE(hub.AdShowingAtTheMoment);
    ads.max.interstitial.OnAdHiddenEvent.raise(kMaxUnit, ads.info(kMaxUnit));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hub.AdShowingAtTheMoment);
    EXPECT_EQ(ads.max.count(std::string("LoadInterstitial ") + kMaxUnit), 1u) << "reloaded";
    ads.run.advance(16);
    EXPECT_FALSE(hub.isOpenAdsPaused()) << "the close lifted the open-ad pause";
}
