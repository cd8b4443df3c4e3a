#include "AdsTestRun.h"
#include "ads/RewardedShows.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

constexpr const char* kMaxUnit = "fake-max-rewarded-unit";

// When the network reports the reward, against the video's close.
enum class Reward { BeforeClose, AfterCloseEvent, AfterCloseHandled, Twice, Never };

struct RewardCase {
    const char* name;
    bool admob;
    Reward reward;
    int pays; // completion callbacks run for the one video
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

// One network's rewarded video, shown and closed by the test.
struct RewardedVideos : ::testing::Test {
    AdsTestRun ads;
    Quorvex& hub = ads.start();
    RVManager& manager = ads.rv();
    std::shared_ptr<FakeAdmobRewarded> admobAd;
    int paid = 0;
    int failed = 0;

    void useNetwork(bool admob) { hub.areRewardedAdmob = admob; }
    void makeReady() {
        if (hub.areRewardedAdmob) {
            manager.loadRewardedVideoAds();
            admobAd = ads.admob.fillRewarded();
        } else {
            ads.max.ready.insert(kMaxUnit);
        }
    }
    void show() {
        hub.showRewardedVideoAds(
            "Daily Reward", [this] { ++paid; }, [this] { ++failed; });
    }
    void reward() {
        if (hub.areRewardedAdmob) {
            // A destroyed ad raises nothing more, its reward neither.
            if (!admobAd->destroyed) admobAd->onReward({"coins", 1});
        } else
            ads.max.rewarded.OnAdReceivedRewardEvent.raise(kMaxUnit, {"coins", 1}, info());
    }
    void close() {
        if (hub.areRewardedAdmob)
            admobAd->OnAdFullScreenContentClosed();
        else
            ads.max.rewarded.OnAdHiddenEvent.raise(kMaxUnit, info());
    }
    MaxAdInfo info() const { return {kMaxUnit, "REWARDED", "AppLovin", 0.0015}; }

    // One video from ready to its outcome, the reward at `when`; then the
    // grace in which a late reward may still come passes.
    void watch(Reward when) {
        makeReady();
        show();
        if (when == Reward::BeforeClose || when == Reward::Twice) reward();
        close();
        if (when == Reward::AfterCloseEvent || when == Reward::Twice) reward();
        ads.run.frames(1); // the Admob close is handled at the next frame
        if (when == Reward::AfterCloseHandled) reward();
        ads.run.frames(1);
        ads.run.advance(float(RewardedShows::kRewardGraceSeconds));
    }
};

class RewardOrder : public RewardedVideos, public ::testing::WithParamInterface<RewardCase> {};

} // namespace

// A watched video pays once in any order of reward and close; one closed
// early pays nothing; and a late reward is not carried over to the next
// video, which pays only for its own reward.
TEST_P(RewardOrder, PaysTheVideoThatEarnedItOnce) {
    const RewardCase& c = GetParam();
    useNetwork(c.admob);
    watch(c.reward);
    EXPECT_EQ(paid, c.pays);
    EXPECT_EQ(failed, 0) << "the failure callback is only for a video that cannot be shown";
    watch(Reward::Never);
    EXPECT_EQ(paid, c.pays) << "a video closed before its reward pays nothing";
    watch(Reward::BeforeClose);
    EXPECT_EQ(paid, c.pays + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewardOrder,
    ::testing::Values(RewardCase{"MaxBeforeClose", false, Reward::BeforeClose, 1},
                      RewardCase{"MaxAfterCloseEvent", false, Reward::AfterCloseEvent, 1},
                      RewardCase{"MaxAfterCloseHandled", false, Reward::AfterCloseHandled, 1},
                      RewardCase{"MaxRewardedTwice", false, Reward::Twice, 1},
                      RewardCase{"MaxClosedEarly", false, Reward::Never, 0},
                      RewardCase{"AdmobBeforeClose", true, Reward::BeforeClose, 1},
                      RewardCase{"AdmobAfterCloseEvent", true, Reward::AfterCloseEvent, 1},
                      RewardCase{"AdmobAfterCloseHandled", true, Reward::AfterCloseHandled, 1},
                      RewardCase{"AdmobRewardedTwice", true, Reward::Twice, 1},
                      RewardCase{"AdmobClosedEarly", true, Reward::Never, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideos, WithoutAVideoTheFailureCallbackRunsAtOnceAndALoadIsAsked) {
    show();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(ads.max.count(std::string("LoadRewardedAd ") + kMaxUnit), 1u);
}

TEST_F(RewardedVideos, MaxRetriesWaitTwoToTheFailuresCappedAtSixtyFour) {
    std::vector<double> delays;
    for (int failure = 0; failure < 7; ++failure) {
        ads.max.rewarded.OnAdLoadFailedEvent.raise(kMaxUnit, {"No fill"});
        delays.push_back(manager.retryDelay);
        ads.run.advance(float(manager.retryDelay) + 0.1f);
        ads.max.rewarded.OnAdLoadedEvent.raise(kMaxUnit, info());
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(ads.max.count(std::string("LoadRewardedAd ") + kMaxUnit), 7u);
}

// Scene value "Admob", remote value "Max": the handlers of the first frame
// record the reward and pay exactly once.
TEST(RewardedVideoHandlers, RegisteredOnceAtTheFirstFrameWhateverTheNetworkFlag) {
    AdsTestRun ads;
    Quorvex& hub = ads.start([](Quorvex& scene) { scene.areRewardedAdmob = true; });
    EXPECT_EQ(ads.max.rewarded.OnAdReceivedRewardEvent.size(), 1u);
    hub.areRewardedAdmob = false;
    ads.max.ready.insert(kMaxUnit);
    int paid = 0;
    hub.showRewardedVideoAds("New Instantiate", [&] { ++paid; }, {});
    MaxAdInfo info{kMaxUnit, "REWARDED", "AppLovin", 0.0015};
    ads.max.rewarded.OnAdReceivedRewardEvent.raise(kMaxUnit, {"coins", 1}, info);
    ads.max.rewarded.OnAdHiddenEvent.raise(kMaxUnit, info);
    EXPECT_EQ(paid, 1);
}

TEST(AdCompanions, ASecondSplashSceneBringsNoSecondSetOfHandlers) {
    AdsTestRun ads;
    Quorvex& hub = ads.start();
    ASSERT_TRUE(ads.run.engine.scenes().loadScene("splash"));
    ads.run.frames(2);
    EXPECT_EQ(ads.max.rewarded.OnAdReceivedRewardEvent.size(), 1u);
    EXPECT_EQ(ads.max.interstitial.OnAdHiddenEvent.size(), 1u);
    EXPECT_EQ(ads.max.banner.OnAdLoadedEvent.size(), 1u);
    EXPECT_EQ(ads.run.engine.findObjectsOfType<RVManager>().size(), 1u);
    EXPECT_EQ(Quorvex::Instance(), &hub);
}
