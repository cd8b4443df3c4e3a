#include "OpenAdsTestRun.h"

using namespace gyrix;
using namespace gyrix::testing;

// Consent that does not allow ads: the main scene comes without remote
// configuration, no network is initialised, and no ad of any format is
// requested for the rest of the run; show attempts answer as without an ad.
TEST(ConsentRefusedAds, NoNetworkIsAskedForAnythingAndShowsAnswerNoAd) {
    OpenAdsRun run({"consent.required=true", "consent.canRequestAds=false"});
    Quorvex& hub = run.loadSplash();
    hub.EnableBannerOnInit = true;
    hub.isRVInterAdmob = true;
    ASSERT_TRUE(run.until([&] { return run.scene() == "main"; }, 5));
    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    EXPECT_TRUE(
        run.log.contains("Quorvex: The banner is not requested: consent does not allow ads."));

    int failed = 0, rewarded = 0;
    auto fail = [&] { ++failed; };
    auto reward = [&] { ++rewarded; };
    EXPECT_FALSE(hub.ShowInterestitial("LevelComplete"));
    EXPECT_FALSE(hub.isInterestitialAvailable());
    EXPECT_FALSE(hub.isRewardedVideoAvailable());
    hub.showRewardedVideoAds("New Instantiate", reward, fail);
    hub.showRVInter("Upgrade Gyrix", reward, fail);
    hub.showBigBanner("Shop", AdmobAdPosition::Top, MaxAdViewPosition::TopCenter);
    EXPECT_EQ(failed, 2); // at once, as for a video that is not there
    hub.isOpenAdsAdmob = true;
    hub.isRVInterAdmob = false; // the rewarded interstitial falls back to a video
    hub.showRVInter("Doubel_Earned_Reward", reward, fail);
    EXPECT_EQ(failed, 3);

    run.engine.setFocus(false);
    run.advance(40);
    run.engine.setFocus(true);
    run.advance(5);
    EXPECT_TRUE(
        run.log.contains("Quorvex: The app-open ad is not requested: consent does not allow ads."));
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(run.traffic().empty())
        << run.traffic().front().network << " " << run.traffic().front().operation;
    EXPECT_FALSE(run.log.contains("Quorvex: Firebase is ready"));
}
