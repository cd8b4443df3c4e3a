#include "OpenAdsTestRun.h"
#include "ads/MaxOpenAds.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;
using namespace std::chrono_literals;

namespace {

// The app in the main scene after its start-up, with the hub's ad
// initialisation done (the game scene's controller would call it).
struct ResumeRun : OpenAdsRun {
    Quorvex& hub;

    explicit ResumeRun(std::vector<std::string> profileLines = {})
        : OpenAdsRun(std::move(profileLines)), hub(loadSplash()) {
        EXPECT_TRUE(until([this] { return scene() == "main"; }, 15));
        advance(8); // past the start-up ad, if there is one
        hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        // Later log checks see just what happens from here on. Network calls and analytics events
        // are kept, so start-up loads, shows and reports still count in the tests.
        log.clear();
    }

    // The player leaves the app for `seconds` of game time and comes back.
    void leaveAndReturn(float seconds) {
        engine.setFocus(false);
        advance(seconds);
        engine.setFocus(true);
        frames(1);
    }
    void gainFocus() {
        engine.setFocus(true);
        frames(1);
    }

    // The "Placeholder" of every app-open ad-data event of this status.
    std::vector<std::string> openAdPlaceholders(std::string_view status) {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : events()) {
            if (e.name != status) continue;
            std::string format, placeholder;
            // The parameters may come in either order, so both are gathered before the format is
            // tested. `std::get` throws if one of them is not a string.
            for (const AnalyticsParameter& p : e.parameters) {
                if (p.name == "AdFormat") format = std::get<std::string>(p.value);
                if (p.name == "Placeholder") placeholder = std::get<std::string>(p.value);
            }
            if (format == "OpenAd") out.push_back(placeholder);
        }
        return out;
    }
};

std::vector<std::string> resumeAds() {
    return {"remoteConfig.values.SDKMultipleOpenAds=true"};
}

} // namespace

// ---- The resume rule ------------------------------------------------------------------

struct RuleCase {
    const char* name;
    bool showMultiple;
    std::chrono::seconds sinceLastAd;
    bool adShowing;
    bool paused;
    bool initialised;
    const char* line;   // the decision's line, empty: none
    size_t evaluations; // of the time, pause and run-number rule
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ResumeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ResumeRule, DecidesOnFocusGainInItsOrder) {
    const RuleCase& c = GetParam();
    ResumeRun run(resumeAds());
    Quorvex& hub = run.hub;
    hub.ShowMultipleOpenAds = c.showMultiple;
    // No frame runs between this line and the focus call, so the gap is exact. With 30 s the ad is
    // refused and with 31 s it is requested; a single frame in between would push 30 s over the
    // limit.
    hub.lastAdShownTime = run.engine.clock().utcNow() - c.sinceLastAd;
    hub.AdShowingAtTheMoment = c.adShowing;
    hub.AdsSDKInitialized = c.initialised;
    if (c.paused) hub.pauseOpenAdsTemporarily();
    hub.OnApplicationFocus(true); // at this very moment, as the engine delivers it
    EXPECT_TRUE(run.log.contains("Quorvex: The App is No Longer in Bckground"));
    if (*c.line) {
        EXPECT_TRUE(run.log.contains(std::string("Quorvex: ") + c.line)) << c.line;
    }
    const bool asked = MaxOpenAds::Instance()->flg_showOpenAd;
    EXPECT_EQ(asked, std::string_view(c.line) == "Showing OpenAd on State Changed.");
    EXPECT_EQ(run.log.count("Quorvex: Pause OpenAds Value is:"), c.evaluations);
    EXPECT_EQ(hub.Placeholder_OpenAd, asked ? "OnResume" : "default");
}

// The three values in the refusal line are: resume ads enabled, the time rule's result, and no
// full-screen ad showing. At 30 s they read True : False : True. `evaluations` follows from
// short-circuiting: with resume ads off the decision stops before the rule and the refusal line
// evaluates it once, while a showing ad is tested after the rule, which makes two. The pause and a
// missing initialisation stop the decision earlier, at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeRule,
    ::testing::Values(RuleCase{"MoreThanThirtySecondsAfterTheLastAd", true, 31s, false, false, true,
                               "Showing OpenAd on State Changed.", 1},
                      RuleCase{"NotAtThirtySeconds", true, 30s, false, false, true,
                               "Cannot Show Open Ads on State Changed.True : False : True", 2},
                      // The refusal line evaluates the rule again: its lines appear twice.
                      RuleCase{"NotWhileAFullScreenAdIsShowing", true, 60s, true, false, true,
                               "Cannot Show Open Ads on State Changed.True : True : False", 2},
                      RuleCase{"NotWithoutResumeAds", false, 60s, false, false, true,
                               "Cannot Show Open Ads on State Changed.False : True : True", 1},
                      RuleCase{"NotDuringTheOpenAdPause", true, 60s, false, true, true,
                               "Cannot Show Open Ads because they are Temporarily Disabled.", 0},
                      RuleCase{"NothingBeforeTheAdInitialisation", true, 60s, false, false, false,
                               "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResumeRuleLog, SaysThePauseAndTheSecondsSinceTheLastAd) {
    ResumeRun run(resumeAds());
    run.hub.lastAdShownTime = run.engine.clock().utcNow() - 45500ms;
    run.hub.OnApplicationFocus(true);
    EXPECT_TRUE(run.log.contains("Quorvex: Pause OpenAds Value is:False & LastAdShow Time: 45.5"));
}

// ---- Resume ads -------------------------------------------------------------------------

TEST(ResumeAds, ComeWithOpenAdsOffAtStartUp_TheFirstReturnLoadsTheSecondShows) {
    ResumeRun run({"remoteConfig.values.SDKMultipleOpenAds=true",
                   "remoteConfig.values.SDKEnableOpenAds=false"});
    EXPECT_EQ(run.appOpenCalls("load"), 0u); // no start-up ad
    run.leaveAndReturn(31);
    EXPECT_TRUE(run.log.contains("Quorvex: Open Ad is not Available at the moment."));
    run.frames(1);
    EXPECT_EQ(run.appOpenCalls("load"), 1u);
    EXPECT_EQ(run.appOpenCalls("show"), 0u);
    run.advance(2); // loaded meanwhile
    // Three seconds away are enough, because the rule counts from the last ad and not from the
    // moment the app was left.
    run.leaveAndReturn(3);
    ASSERT_TRUE(run.until([&] { return run.appOpenCalls("show") == 1; }, 1));
    EXPECT_TRUE(run.hub.OpenAdBG->activeSelf());
    EXPECT_EQ(run.scene(), "main");
}

TEST(ResumeAds, EveryLaterReportCarriesTheResumePlaceholder) {
    ResumeRun run(resumeAds());
    // The start-up ad was reported with the default name; its end loaded the next ad.
    EXPECT_EQ(run.openAdPlaceholders("AdPaid"), (std::vector<std::string>{"default"}));
    for (int i = 0; i < 2; ++i) {
        run.leaveAndReturn(31);
        run.advance(8); // watched to the end, the next one loaded
    }
    EXPECT_EQ(run.openAdPlaceholders("AdPaid"),
              (std::vector<std::string>{"default", "OnResume", "OnResume"}));
    // The name is not set back after the ad, which is why later reports carry it too.
    EXPECT_EQ(run.hub.Placeholder_OpenAd, "OnResume");
}

TEST(ResumeAds, ABannerClickIsHandledBeforeTheFocusDirection) {
    ResumeRun run(resumeAds());
    Quorvex& hub = run.hub;
    hub.pauseOpenAdsTemporarily(); // as a banner click does
    hub.isBannerClicked = true;
    run.log.clear();
    // Focus loss, not gain, consumes the click flag. The exact list below also fixes the order:
    // the pause is enabled first, then the background line is logged.
    run.engine.setFocus(false);
    run.frames(1);
    EXPECT_FALSE(hub.isBannerClicked);
    std::vector<std::string> lines;
    for (const auto& entry : run.log.sink().entries())
        lines.push_back(entry.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Quorvex: Call sent to Enable Temporary OpenAds "
                                               "Paused",
                                               "Quorvex: The App is in Bckground"}));
    // The return within 15 s finds the pause; the timer started at the focus loss lifts it.
    run.advance(14.5f);
    run.gainFocus();
    EXPECT_TRUE(
        run.log.contains("Quorvex: Cannot Show Open Ads because they are Temporarily Disabled."));
    // About 15.5 s have then passed since the focus loss, so the 15 s timer has run out.
    run.advance(1);
    EXPECT_FALSE(hub.isOpenAdsPaused());
}

TEST(ResumeAds, BannersMakeWayForTheAdAndComeBackAfterIt) {
    ResumeRun run(resumeAds());
    Quorvex& hub = run.hub;
    hub.ShowBanner("Home", AdmobAdSize::Banner(), AdmobAdPosition::Bottom,
                   MaxBannerPosition::BottomCenter, false, false);
    hub.showBigBanner("Shop", AdmobAdPosition::Top, MaxAdViewPosition::TopCenter);
    run.advance(2);
    // Both banners must be up first, or finding them hidden later would prove nothing.
    ASSERT_TRUE(hub.bannerBeingShown && hub.BigbannerBeingShown);
    run.leaveAndReturn(31);
    run.frames(1);
    // These two flags remember which banners the ad pushed aside; after the close they are cleared
    // and the banners return under their former placeholders.
    EXPECT_TRUE(hub.OpenAdCheck_BannerBeingShown);
    EXPECT_TRUE(hub.OpenAdCheck_BigBannerBeingShown);
    EXPECT_FALSE(hub.bannerBeingShown || hub.BigbannerBeingShown);
    ASSERT_TRUE(run.untilLogged("Quorvex: Closed app open ad", 10));
    EXPECT_FALSE(hub.OpenAdCheck_BannerBeingShown || hub.OpenAdCheck_BigBannerBeingShown);
    run.advance(2);
    EXPECT_TRUE(hub.bannerBeingShown && hub.BigbannerBeingShown);
    EXPECT_EQ(hub.Placeholder_Banner, "Home");
    EXPECT_EQ(hub.Placeholder_BigBanner, "Shop");
}

// An app-open ad counts as valid for less than 4 hours since its load on the
// device clock, and that clock keeps pace with the frames: 4 h are 14,400
// seconds of game time too, not a few minutes fewer.
TEST(ResumeAds, AnAdLoadedFourHoursOfGameTimeAgoIsNoLongerShown) {
    ResumeRun run({"remoteConfig.values.SDKMultipleOpenAds=true",
                   "remoteConfig.values.SDKEnableOpenAds=false"});
    ASSERT_FALSE(run.hub.isOpenAdsAdmob);
    OpenAdsManager& manager = *MaxOpenAds::Instance();
    const UtcTime before = manager.loadTime;
    run.leaveAndReturn(31); // nothing held: one is loaded
    ASSERT_TRUE(run.until([&] { return manager.loadTime != before; }, 5));
    const double loadedAt = run.engine.time().time();
    auto at = [&](double seconds) {
        return run.until([&] { return run.engine.time().time() - loadedAt >= seconds; }, 15000);
    };
    ASSERT_TRUE(at(14399));
    EXPECT_TRUE(manager.IsOpenAdAvailable()) << "14,399 game seconds after its load";
    ASSERT_TRUE(at(14401));
    EXPECT_FALSE(manager.IsOpenAdAvailable()) << "14,401 game seconds after its load";
}
