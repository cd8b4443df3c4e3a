// Shows on the networks' stand-ins, in the orders that only they produce: a
// reward reported once the next ad is on screen, a display that keeps failing.

#include "OpenAdsTestRun.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/RVManager.h"
#include "ads/RewardedShows.h"

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The app in the main scene with the hub's ad initialisation done, no
// app-open ads, and the interstitial time rule open.
struct ShowsRun : OpenAdsRun {
    Quorvex& hub;

    explicit ShowsRun(std::vector<std::string> profileLines)
        : OpenAdsRun(withoutOpenAds(std::move(profileLines))), hub(loadSplash()) {
        EXPECT_TRUE(until([this] { return scene() == "main"; }, 15));
        hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        hub.adTimerInter = 0;
        advance(2); // the first loads are in
    }
    static std::vector<std::string> withoutOpenAds(std::vector<std::string> lines) {
        lines.push_back("remoteConfig.values.SDKEnableOpenAds=false");
        return lines;
    }
    // Until the full-screen ad on screen has gone (the viewer watches it to the end).
    bool watched() {
        return until([this] { return screen().fullScreen() == nullptr; }, 10);
    }
    size_t calls(std::string_view network, std::string_view format, std::string_view operation) {
        size_t n = 0;
        for (const AdTraffic::Entry& e : traffic())
            n += e.network == network && e.format == format && e.operation == operation;
        return n;
    }
};

} // namespace

class LateReward : public ::testing::TestWithParam<const char*> {};

// The network reports a video's reward only once the next video is on
// screen: the first show's completion runs, and the second show, whose own
// reward is still to come when the grace ends, pays nothing.
TEST_P(LateReward, PaysTheVideoThatEarnedItAfterTheNextHasBegun) {
    const std::string network = GetParam();
    ShowsRun run({network + ".rewarded.rewardOrder=afterNextShow"});
    run.hub.areRewardedAdmob = network == "admob";
    RVManager::Instance()->loadRewardedVideoAds();
    run.advance(1.5f);
    int first = 0, second = 0;
    run.hub.showRewardedVideoAds("Daily Reward", [&] { ++first; }, {});
    ASSERT_TRUE(run.watched());
    run.advance(1.2f); // the reload its close asked for is in
    EXPECT_EQ(first, 0) << "no reward reported yet";
    run.hub.showRewardedVideoAds("Upgrade Gyrix", [&] { ++second; }, {});
    ASSERT_NE(run.screen().fullScreen(), nullptr);
    run.frames(2);
    EXPECT_EQ(first, 1) << "the late reward pays the show that earned it";
    EXPECT_EQ(second, 0) << "and not the show on screen";
    ASSERT_TRUE(run.watched());
    run.advance(float(RewardedShows::kRewardGraceSeconds) + 0.5f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(run.log.contains("Quorvex: Rewarded Video Ad is not completed"));
}

INSTANTIATE_TEST_SUITE_P(Networks, LateReward, ::testing::Values("admob", "max"),
                         [](const auto& info) { return std::string(info.param); });

// A rewarded interstitial closed before its reward is not decided at once: its
// reward, reported once a rewarded video is on screen, still completes it, and
// its failure callback never runs.
TEST(LateReward, CompletesTheRewardedInterstitialThatEarnedIt) {
    ShowsRun run({"admob.rewardedInterstitial.rewardOrder=afterNextShow"});
    run.hub.isRVInterAdmob = true;
    run.hub.areRewardedAdmob = true;
    run.hub.enabelRVInterAds();
    run.frames(1);
    AdmobRVInter::Instance()->loadAdmobRVInter();
    RVManager::Instance()->loadRewardedVideoAds();
    run.advance(1.5f);
    int completed = 0, failed = 0, video = 0;
    run.hub.showRVInter(
        "Daily Reward", [&] { ++completed; }, [&] { ++failed; });
    ASSERT_TRUE(run.watched());
    run.frames(2);
    EXPECT_EQ(completed + failed, 0) << "undecided while its reward may still come";
    run.hub.showRewardedVideoAds("Upgrade Gyrix", [&] { ++video; }, {});
    run.frames(2);
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(run.watched());
    run.advance(float(RewardedShows::kRewardGraceSeconds) + 0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(video, 1) << "the video earned its own reward";
}

// With every display failing, each attempt after the first finds no ad, runs
// its failure callback and asks for a load; the failure itself asks for none.
TEST(MaxDisplayFailure, UsesTheAdUpSoTheNextAttemptFailsAndLoads) {
    ShowsRun run({"max.rewarded.displayError=The ad could not be displayed.",
                  "max.interstitial.displayError=The ad could not be displayed."});
    run.hub.areRewardedAdmob = false;
    run.hub.areIntertitialsAdmob = false;
    RVManager::Instance()->loadRewardedVideoAds();
    InterestitialsManager::Instance()->loadInterestitials();
    run.advance(1.5f);

    int failed = 0;
    size_t loads = run.calls("max", "rewarded", "load");
    run.hub.showRewardedVideoAds("Daily Reward", {}, [&] { ++failed; });
    run.frames(2);
    EXPECT_EQ(failed, 0) << "a display failure runs no callback";
    EXPECT_EQ(run.calls("max", "rewarded", "load"), loads) << "and asks for no load";
    run.hub.showRewardedVideoAds("Daily Reward", {}, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "the failed display used the ad up";
    EXPECT_EQ(run.calls("max", "rewarded", "load"), loads + 1);

    loads = run.calls("max", "interstitial", "load");
    EXPECT_TRUE(run.hub.ShowInterestitial("LevelComplete"));
    run.frames(2);
    EXPECT_EQ(run.calls("max", "interstitial", "load"), loads);
    run.log.clear();
    EXPECT_FALSE(run.hub.ShowInterestitial("LevelComplete"));
    EXPECT_TRUE(run.log.contains("Quorvex: Inter Ad Failed to Show."));
    EXPECT_EQ(run.calls("max", "interstitial", "load"), loads + 1);
}
