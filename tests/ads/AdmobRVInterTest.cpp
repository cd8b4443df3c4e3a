/*
 * Tests rewarded interstitials from the hub's request to the caller's callbacks, with fake ad
 * networks and a clock the test moves on. A test enables the Admob manager, loads a fake ad, shows
 * it through the hub and then raises the ad's reward and close events by hand. Callbacks arrive on
 * a later frame, not inside the event, so the tests run frames or advance time before they check
 * the counters.
 */
#include "AdsTestRun.h"
#include "ads/RewardedShows.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// `hub` is a reference obtained from `ads`, so `ads` must be declared first. The two counters are
// the default targets of show(); tests with two requests add their own pair to tell them apart.
struct RewardedInterstitials : ::testing::Test {
    AdsTestRun ads;
    Quorvex& hub = ads.start();
    int completed = 0, failed = 0;

    // Remote configuration assigning the format to Admob.
    AdmobRVInter& enable() {
        // The flag is set before the call that acts on it, and a frame runs before the manager is
        // looked up.
        hub.isRVInterAdmob = true;
        hub.enabelRVInterAds();
        ads.run.frames(1);
        AdmobRVInter* manager = AdmobRVInter::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    // Requests an ad and has the fake network fill the request. The returned ad is the one to
    // raise events on, so a test can keep an earlier ad and report on it late.
    std::shared_ptr<FakeAdmobRewardedInterstitial> loaded(AdmobRVInter& manager) {
        manager.loadAdmobRVInter();
        return ads.admob.fillRVInter();
    }
    // The callbacks hold the pointers, not the counts, so the counters must outlive any frame that
    // may still run a callback.
    void show(int* done, int* fail) {
        hub.showRVInter(
            "Upgrade Gyrix", [done] { ++*done; }, [fail] { ++*fail; });
    }
};

} // namespace

// enable() is not called, so no Admob manager exists and the request goes to the MAX rewarded unit
// marked ready here. The reward and then the hidden event must reach the callbacks given to
// showRVInter.
TEST_F(RewardedInterstitials, OffAdmobTheyAreServedAsARewardedVideoWithTheSameCallbacks) {
    EXPECT_EQ(AdmobRVInter::Instance(), nullptr);
    EXPECT_FALSE(hub.isRewardedInterestitialAvailble());
    ads.max.ready.insert("fake-max-rewarded-unit");
    show(&completed, &failed);
    EXPECT_EQ(ads.max.count("ShowRewardedAd fake-max-rewarded-unit"), 1u);
    EXPECT_EQ(hub.Placeholder_RV, "Upgrade Gyrix");
    MaxAdInfo info{"fake-max-rewarded-unit", "REWARDED", "AppLovin", 0.0015};
    ads.max.rewarded.OnAdReceivedRewardEvent.raise(info.AdUnitIdentifier, {"coins", 1}, info);
    ads.max.rewarded.OnAdHiddenEvent.raise(info.AdUnitIdentifier, info);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(AdmobRVInter::Instance(), nullptr) << "the manager stays absent";
}

// Both results land on the second request's counters: its own failure to find an ad, and the
// reward of the ad the first request opened. The first request's callbacks are never run.
TEST_F(RewardedInterstitials, OnlyTheSecondOfTwoRequestsBeforeTheClosePays) {
    AdmobRVInter& manager = enable();
    auto ad = loaded(manager);
    int firstDone = 0, firstFail = 0;
    show(&firstDone, &firstFail);
    show(&completed, &failed); // the ad is on screen: this one has none to show
    ad->onReward({"coins", 1});
    ad->OnAdFullScreenContentClosed();
    ads.run.frames(1);
    EXPECT_EQ(firstDone + firstFail, 0);
    EXPECT_EQ(completed, 1) << "the reward the player earned";
    EXPECT_EQ(failed, 1) << "the second request found no ad";
}

// The reward and the close produce exactly one callback at the next frame,
// and every show schedules a reload on the growing delay.
TEST_F(RewardedInterstitials, ARewardedCloseCompletesOnceAndReloadsLater) {
    AdmobRVInter& manager = enable();
    std::vector<double> delays;
    // Seven rounds, because the delay doubles from 2 to 64 in six and the seventh shows that it
    // stays at 64. The loop variable hides the fixture's show(), hence `this->show` below.
    for (int show = 0; show < 7; ++show) {
        auto ad = loaded(manager);
        this->show(&completed, &failed);
        ad->OnAdFullScreenContentOpened();
        EXPECT_TRUE(hub.isOpenAdsPaused());
        ad->onReward({"coins", 1});
        ad->OnAdFullScreenContentClosed();
        EXPECT_EQ(completed, show) << "not inside the close event";
        ads.run.frames(1);
        EXPECT_EQ(completed, show + 1);
        delays.push_back(manager.retryDelay);
        EXPECT_TRUE(ads.admob.rvInterLoads.empty());
        // The step goes just past the delay, so the reload is due. Before it the list of loads was
        // empty, so the one found now is the reload; it is cleared so that the next round starts
        // with none pending.
        ads.run.advance(float(manager.retryDelay) + 0.1f);
        EXPECT_EQ(ads.admob.rvInterLoads.size(), 1u) << "the reload after show " << show;
        ads.admob.rvInterLoads.clear();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
}

namespace {

// When the network reports the reward (or the failure to open), against the close.
enum class Reward {
    // In the cases below the close is the fixed point. AfterCloseEvent comes before any frame has
    // run, AfterCloseHandled one frame later, WithinGrace half a second before the grace ends and
    // AfterGrace half a second after it.
    BeforeClose,
    AfterCloseEvent,
    AfterCloseHandled,
    WithinGrace,
    AfterGrace,
    Never,
    FailsToOpen
};
struct OrderCase {
    const char* name;
    Reward reward;
    bool completes; // else the failed callback
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase. Failures then name the case instead of dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}
class RewardAndClose : public RewardedInterstitials,
                       public ::testing::WithParamInterface<OrderCase> {};

} // namespace

// Every order of reward and close ends the show in exactly one callback, and
// a reward reported after that changes nothing; a reward within the grace
// after the close still completes the show.
TEST_P(RewardAndClose, EndTheShowInExactlyOneCallback) {
    const OrderCase& c = GetParam();
    AdmobRVInter& manager = enable();
    auto ad = loaded(manager);
    show(&completed, &failed);
    auto reward = [&] { ad->onReward({"coins", 1}); };
    const float grace = float(RewardedShows::kRewardGraceSeconds);
    switch (c.reward) {
    case Reward::FailsToOpen:
        ad->OnAdFullScreenContentFailed({"internal error"});
        break;
    case Reward::BeforeClose:
        reward();
        ad->OnAdFullScreenContentClosed();
        break;
    case Reward::AfterCloseEvent:
        ad->OnAdFullScreenContentClosed();
        reward();
        break;
    case Reward::AfterCloseHandled:
        ad->OnAdFullScreenContentClosed();
        ads.run.frames(1);
        reward();
        break;
    case Reward::WithinGrace:
        ad->OnAdFullScreenContentClosed();
        // Half a second short of the grace: neither callback may have run yet, or the reward that
        // follows would come too late to count.
        ads.run.advance(grace - 0.5f);
        EXPECT_EQ(completed + failed, 0) << "undecided while the reward may still come";
        reward();
        break;
    case Reward::AfterGrace:
        ad->OnAdFullScreenContentClosed();
        ads.run.advance(grace + 0.5f);
        EXPECT_EQ(failed, 1);
        reward();
        break;
    case Reward::Never:
        ad->OnAdFullScreenContentClosed();
        break;
    }
    // Waits out a whole grace in every case. Never needs this to reach its failed callback; for
    // the others it gives a wrong second callback time to show up.
    ads.run.advance(grace + 0.5f);
    EXPECT_EQ(completed + failed, 1) << "one callback for the show";
    EXPECT_EQ(completed, c.completes ? 1 : 0);
    reward(); // once more, long after: nothing
    ads.run.frames(1);
    EXPECT_EQ(completed + failed, 1);
}

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardAndClose,
    ::testing::Values(OrderCase{"BeforeClose", Reward::BeforeClose, true},
                      OrderCase{"AfterCloseEvent", Reward::AfterCloseEvent, true},
                      OrderCase{"AfterCloseHandled", Reward::AfterCloseHandled, true},
                      OrderCase{"WithinGrace", Reward::WithinGrace, true},
                      OrderCase{"AfterGrace", Reward::AfterGrace, false},
                      OrderCase{"Never", Reward::Never, false},
                      OrderCase{"FailsToOpen", Reward::FailsToOpen, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A late reward of the first show, reported once the second is on screen,
// completes the first; the second, closed early, fails on its own.
TEST_F(RewardedInterstitials, ALateRewardPaysItsOwnShowOnceTheNextHasBegun) {
    AdmobRVInter& manager = enable();
    auto first = loaded(manager);
    int firstDone = 0, firstFail = 0;
    show(&firstDone, &firstFail);
    first->OnAdFullScreenContentClosed();
    ads.run.frames(1);
    auto second = loaded(manager);
    show(&completed, &failed);
    // Raised on the first ad's own object while the second show is open. The first close was less
    // than the grace ago, so its show is still undecided and can complete.
    first->onReward({"coins", 1});
    ads.run.frames(1);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(completed, 0);
    second->OnAdFullScreenContentClosed();
    // Runs out the grace of the second show, which got no reward. Only then does it fail, and the
    // first show must not gain a failure as well.
    ads.run.advance(float(RewardedShows::kRewardGraceSeconds) + 0.5f);
    EXPECT_EQ(firstFail, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 1);
}

// With no ad loaded the failure is still put off to the next frame, so a caller never gets its
// callback inside the request. The retry delay then stands at 2, the first step of the series
// tested above.
TEST_F(RewardedInterstitials, ARequestBeforeTheFirstLoadFailsAtTheNextFrame) {
    AdmobRVInter& manager = enable();
    show(&completed, &failed);
    EXPECT_EQ(failed, 0);
    ads.run.frames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(manager.retryDelay, 2);
    EXPECT_TRUE(ads.log.contains("Quorvex: Admob RV Inter Failed to Show."));
}

TEST_F(RewardedInterstitials, AvailabilityCountsAnErrorOfTheNetworksCheckAsNo) {
    struct Throwing : FakeAdmobRewardedInterstitial {
        bool CanShowAd() override { throw std::runtime_error("internal error"); }
    };
    AdmobRVInter& manager = enable();
    // Puts the ad straight into the manager's field, since the fake network would fill a request
    // with an ordinary one. The normal load afterwards shows that the error does not stick:
    // availability turns to yes.
    manager._rewardedInterstitialAd = std::make_shared<Throwing>();
    EXPECT_FALSE(hub.isRewardedInterestitialAvailble());
    loaded(manager);
    EXPECT_TRUE(hub.isRewardedInterestitialAvailble());
}
