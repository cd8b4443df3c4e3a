/*
 * Runs the app's start-up from the splash scene and checks what reaches the ad networks and when
 * the main scene takes over. Profile lines set the remote values before the scene loads; the tests
 * then run frames until a log line or a scene appears and compare the recorded SDK calls, load
 * requests, privacy arguments and events. The network picked for open ads decides the order of
 * initialisation. The main scene is released by the start-up ad, by its failure or absence, or at
 * the latest by a timed wait, and the start time must be reported once whichever comes first.
 */
#include "OpenAdsTestRun.h"
#include "ads/AdmobOpenAds.h"
#include "ads/MaxOpenAds.h"

#include <map>
#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> remote(std::initializer_list<const char*> assignments) {
    std::vector<std::string> lines;
    for (const char* a : assignments)
        lines.push_back(std::string("remoteConfig.values.") + a);
    return lines;
}

// Expected Max calls when Admob serves the open ads and Max is brought up for other formats. This
// order has `setDoNotSell` and no `setHasUserConsent`; where Max serves the open ads it is the
// other way round.
const std::vector<std::string> kMaxInitForOthers = {
    "max.onSdkInitializedEvent",  "max.setSdkKey",    "max.setUserId",
    "max.setIsAgeRestrictedUser", "max.setDoNotSell", "max.initializeSdk"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// ---- The two start-up paths -----------------------------------------------------------

struct PathCase {
    const char* name;
    std::vector<std::string> profile;
    std::vector<std::string> sdkCalls; // in order, until the main scene is active
    const char* line;                  // the path's own log line about the other network
    std::vector<std::string> loads;    // each format's first load, "network.format", in order
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupPath : public ::testing::TestWithParam<PathCase> {};

// Compares complete lists, so an extra, repeated or reordered SDK call fails as much as a missing
// one. A change to the start-up order therefore has to be made in the expected lists too.
TEST_P(StartupPath, InitialisesTheNetworksInItsOrderWithItsPrivacySettings) {
    const PathCase& c = GetParam();
    OpenAdsRun run(c.profile);
    run.loadSplash();
    ASSERT_TRUE(run.until([&] { return run.scene() == "main"; }, 15));
    run.advance(1);
    EXPECT_EQ(run.sdkCalls(), c.sdkCalls);
    EXPECT_TRUE(run.log.contains(std::string("Quorvex: ") + c.line)) << c.line;
    // Each format is requested once, right after the network that serves it is ready.
    std::vector<std::string> loads;
    // Holds the traffic index at which a network reported ready. The loop goes through the traffic
    // in order, so an entry found here when a load turns up proves that ready came first; the
    // index itself is not compared.
    std::map<std::string, size_t> readyAt;
    const auto& traffic = run.traffic();
    for (size_t i = 0; i < traffic.size(); ++i) {
        const AdTraffic::Entry& e = traffic[i];
        if (e.event == "initialized" || e.event == "OnSdkInitializedEvent") readyAt[e.network] = i;
        if (e.operation != "load" || e.format == "appOpen" || e.format == "banner") continue;
        loads.push_back(e.network + "." + e.format);
        EXPECT_TRUE(readyAt.count(e.network))
            << e.format << " requested before " << e.network << " was ready";
    }
    EXPECT_EQ(loads, c.loads);
    // Every Admob request comes after the SDK was told to use the main thread.
    EXPECT_FALSE(run.log.contains("Admob stand-in: warning"));
}

// A format whose Admob flag is not set goes to Max, so the empty profile puts everything on Max.
// With open ads on Admob, `admob.initialize` comes before `setRaiseAdEventsOnMainThread`, and Max
// follows if interstitials, rewarded ads or banners need it. With open ads on Max, the two Admob
// calls come last and in the opposite order. Rewarded interstitials are additional:
// `isRVInterAdmob` adds an Admob load and removes none. In test mode the mediation debugger opens
// right after Max is initialised, on the Max path before Admob is brought up.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupPath,
    ::testing::Values(
        PathCase{"AdmobServingEverything",
                 remote({"SDKisOpenAdsAdmob=true", "SDKareIntertitialsAdmob=true",
                         "SDKareRewardedAdmob=true", "SDKisBannerAdmob=true"}),
                 {"admob.initialize", "admob.setRaiseAdEventsOnMainThread"},
                 "Inters & RV from Admob.",
                 {"admob.interstitial", "admob.rewarded"}},
        PathCase{
            "AdmobWithInterstitialsOnMax",
            remote({"SDKisOpenAdsAdmob=true", "SDKareRewardedAdmob=true", "SDKisBannerAdmob=true"}),
            concat({"admob.initialize", "admob.setRaiseAdEventsOnMainThread"}, kMaxInitForOthers),
            "Inters or Rewarded are Max, Initing Max.",
            {"admob.rewarded", "max.interstitial"}},
        // Max banners need an initialised Max SDK too.
        PathCase{
            "AdmobWithOnlyBannersOnMax",
            remote({"SDKisOpenAdsAdmob=true", "SDKareIntertitialsAdmob=true",
                    "SDKareRewardedAdmob=true"}),
            concat({"admob.initialize", "admob.setRaiseAdEventsOnMainThread"}, kMaxInitForOthers),
            "Inters & RV from Admob, Banners are Max, Initing Max.",
            {"admob.interstitial", "admob.rewarded"}},
        PathCase{"AdmobInTestModeOpensTheMediationDebugger",
                 remote({"SDKisOpenAdsAdmob=true", "SDKTestMode=true"}),
                 concat(concat({"admob.initialize", "admob.setRaiseAdEventsOnMainThread"},
                               kMaxInitForOthers),
                        {"max.showMediationDebugger"}),
                 "Max SDK Initted.",
                 {"max.interstitial", "max.rewarded"}},
        PathCase{
            "AdmobWithRewardedInterstitials",
            remote({"SDKisOpenAdsAdmob=true", "SDKareIntertitialsAdmob=true",
                    "SDKareRewardedAdmob=true", "SDKisBannerAdmob=true", "isRVInterAdmob=true"}),
            {"admob.initialize", "admob.setRaiseAdEventsOnMainThread"},
            "Inters & RV from Admob.",
            {"admob.interstitial", "admob.rewarded", "admob.rewardedInterstitial"}},
        // Rewarded interstitials alone bring Admob up under the banners' line.
        PathCase{"MaxWithOnlyRewardedInterstitialsOnAdmob",
                 remote({"isRVInterAdmob=true"}),
                 {"max.onSdkInitializedEvent", "max.setSdkKey", "max.setHasUserConsent",
                  "max.setUserId", "max.setIsAgeRestrictedUser", "max.initializeSdk",
                  "admob.setRaiseAdEventsOnMainThread", "admob.initialize"},
                 "Admob Inited for Banners.",
                 {"max.interstitial", "max.rewarded", "admob.rewardedInterstitial"}},
        PathCase{"MaxServingEverything",
                 {},
                 {"max.onSdkInitializedEvent", "max.setSdkKey", "max.setHasUserConsent",
                  "max.setUserId", "max.setIsAgeRestrictedUser", "max.initializeSdk"},
                 "Admob Not Inited for Banners.",
                 {"max.interstitial", "max.rewarded"}},
        PathCase{"MaxWithBannersOnAdmob",
                 remote({"SDKisBannerAdmob=true"}),
                 {"max.onSdkInitializedEvent", "max.setSdkKey", "max.setHasUserConsent",
                  "max.setUserId", "max.setIsAgeRestrictedUser", "max.initializeSdk",
                  "admob.setRaiseAdEventsOnMainThread", "admob.initialize"},
                 "Admob Inited for Banners.",
                 {"max.interstitial", "max.rewarded"}},
        PathCase{"MaxWithRewardedOnAdmobInTestMode",
                 remote({"SDKareRewardedAdmob=true", "SDKTestMode=true"}),
                 {"max.onSdkInitializedEvent", "max.setSdkKey", "max.setHasUserConsent",
                  "max.setUserId", "max.setIsAgeRestrictedUser", "max.initializeSdk",
                  "max.showMediationDebugger", "admob.setRaiseAdEventsOnMainThread",
                  "admob.initialize"},
                 "Admob Inited for Inters or Rewarded.",
                 {"max.interstitial", "admob.rewarded"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrivacyCase {
    const char* name;
    bool openAdsAdmob;
    bool childDirected;
};

void PrintTo(const PrivacyCase& c, std::ostream* os) {
    *os << c.name;
}

class MaxPrivacy : public ::testing::TestWithParam<PrivacyCase> {};

// Both paths pass the child-directed setting on as the age restriction. Path A, with open ads on
// Admob, repeats it as do-not-sell and sets no consent; path B sets consent to true whatever the
// setting is and makes no do-not-sell call.
TEST_P(MaxPrivacy, FollowsThePathAndTheChildDirectedSetting) {
    const PrivacyCase& c = GetParam();
    OpenAdsRun run(c.openAdsAdmob ? remote({"SDKisOpenAdsAdmob=true"})
                                  : std::vector<std::string>{});
    Quorvex& hub = run.loadSplash();
    hub.isChildDirected = c.childDirected;
    ASSERT_TRUE(run.untilLogged("Quorvex: Max SDK Initted.", 15));
    // A call that was never made yields a null JSON value; indexing it gives null again, so the
    // comparison fails instead of crashing. The `is_null()` checks below use the same rule to
    // prove a call absent.
    EXPECT_EQ(run.sdkArguments("max", "setUserId")["userId"], "USER_ID");
    EXPECT_EQ(run.sdkArguments("max", "setIsAgeRestrictedUser")["ageRestricted"], c.childDirected);
    if (c.openAdsAdmob) {
        EXPECT_EQ(run.sdkArguments("max", "setDoNotSell")["doNotSell"], c.childDirected);
        EXPECT_TRUE(run.sdkArguments("max", "setHasUserConsent").is_null());
    } else {
        EXPECT_EQ(run.sdkArguments("max", "setHasUserConsent")["consent"], true);
        EXPECT_TRUE(run.sdkArguments("max", "setDoNotSell").is_null());
    }
    EXPECT_EQ(run.sdkArguments("max", "setSdkKey")["key"], "set");
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxPrivacy,
                         ::testing::Values(PrivacyCase{"PathAForChildren", true, true},
                                           PrivacyCase{"PathAForAdults", true, false},
                                           PrivacyCase{"PathBForChildren", false, true},
                                           PrivacyCase{"PathBForAdults", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupRequest, GoesOnlyToTheManagerThatIsOpenAdsAdmobPicks) {
    for (bool admob : {true, false}) {
        OpenAdsRun run(admob ? remote({"SDKisOpenAdsAdmob=true"}) : std::vector<std::string>{});
        run.loadSplash();
        ASSERT_TRUE(run.untilLogged("Quorvex: Setting LAST at Fetch Complete.", 10));
        run.frames(2);
        // The chosen manager's network is the first one asked for anything.
        ASSERT_FALSE(run.sdkCalls().empty());
        EXPECT_EQ(run.sdkCalls().front(), admob ? "admob.initialize" : "max.onSdkInitializedEvent");
        EXPECT_FALSE(AdmobOpenAds::Instance()->CallFromFirebase_StartOpenAdFuntionality);
        EXPECT_FALSE(MaxOpenAds::Instance()->CallFromFirebase_StartOpenAdFuntionality);
    }
}

// ---- The start-up ad and the main scene -----------------------------------------------

TEST(StartupAd, CoversTheActivationOfTheMainScene) {
    OpenAdsRun run;
    Quorvex& hub = run.loadSplash();
    // The frame that releases the main scene (it takes over at the frame's
    // end) starts the show as well.
    ASSERT_TRUE(run.untilLogged("Quorvex: Call sent to Show MainMenu", 15));
    EXPECT_TRUE(run.log.contains("Quorvex: Open Ad Show call Started."));
    // The show has begun but is still in its 0.2 s delay, so there is no network call and no
    // backdrop yet, although the main scene is active.
    EXPECT_EQ(run.appOpenCalls("show"), 0u);
    EXPECT_EQ(run.scene(), "main");
    EXPECT_FALSE(hub.OpenAdBG->activeSelf());
    // 0.2 s of real time later the backdrop goes up and the ad is shown, over the main scene.
    const double released = run.engine.time().realtimeSinceStartup();
    ASSERT_TRUE(run.until([&] { return run.appOpenCalls("show") == 1; }, 1));
    // Waiting ends on a frame boundary, so the delay is met only to within a frame; the tolerance
    // is one and a half frames at 60 per second, 0.025 s.
    EXPECT_NEAR(run.engine.time().realtimeSinceStartup() - released, 0.2, 1.5 / 60);
    EXPECT_TRUE(hub.OpenAdBG->activeSelf());
    EXPECT_EQ(run.scene(), "main");
    EXPECT_EQ(run.eventCount("SDKStartTime"), 1u);
}

TEST(StartupAd, ItsEndLetsTheFirstInterstitialThroughAtOnce) {
    // With a 30 s interval between interstitials, the end of the start-up ad sets the last-ad time
    // 30 s into the past. The interval counts as already over, and the next interstitial need not
    // wait.
    OpenAdsRun run(remote({"SDK_adTimerInter=30"}));
    Quorvex& hub = run.loadSplash();
    ASSERT_TRUE(run.untilLogged("Quorvex: Closed app open ad", 20));
    // Exact equality works because `untilLogged` returns in the frame that logged the close,
    // before the clock moves again.
    EXPECT_EQ(hub.lastAdShownTime, run.engine.clock().utcNow() - 30s);
    EXPECT_TRUE(
        run.log.contains("Quorvex: Setting LAST at HandleAdDidDismissFullScreenContent if "));
    EXPECT_FALSE(hub.OpenAdBG->activeSelf()); // by the per-frame step after the dismissal
}

struct FailedLoadCase {
    const char* name;
    bool admob;
    bool movedBackAtOnce; // the failed start-up load itself moves lastAdShownTime back
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedStartupLoad : public ::testing::TestWithParam<FailedLoadCase> {};

// A failed start-up load can settle the last-ad time in two ways. On Max it is moved back by the
// 30 s interval at once and `flg_temp` is cleared; on Admob `flg_temp` stays set as the mark of a
// start-up still to be settled.
TEST_P(FailedStartupLoad, ReleasesTheMainSceneAtOnceAndMarksTheStartUp) {
    const FailedLoadCase& c = GetParam();
    std::vector<std::string> profile = remote({"SDK_adTimerInter=30"});
    if (c.admob) profile.push_back("remoteConfig.values.SDKisOpenAdsAdmob=true");
    // Refuses the fill on the network under test alone, for instance `max.appOpen.fill=0`, and
    // names the error text that the log line awaited below ends with.
    profile.push_back(std::string(c.admob ? "admob" : "max") + ".appOpen.fill=0");
    profile.push_back(std::string(c.admob ? "admob" : "max") + ".appOpen.loadError=No ad today");
    OpenAdsRun run(profile);
    Quorvex& hub = run.loadSplash();
    ASSERT_TRUE(run.untilLogged("Quorvex: Failed to load the open ad. (reason: {0}) No ad today"));
    const UtcTime failedAt = run.engine.clock().utcNow();
    EXPECT_EQ(run.scene(), "main"); // in the same frame, not after the scene wait
    EXPECT_EQ(run.eventCount("SDKStartTime"), 1u);
    // The cast gives both branches the common base type; without it two different manager classes
    // could not meet in one conditional expression.
    OpenAdsManager& manager =
        c.admob ? static_cast<OpenAdsManager&>(*AdmobOpenAds::Instance()) : *MaxOpenAds::Instance();
    if (c.movedBackAtOnce) {
        EXPECT_EQ(hub.lastAdShownTime, failedAt - 30s);
        EXPECT_TRUE(run.log.contains("Quorvex: Setting LAST at onOpenAdFailed"));
        EXPECT_FALSE(manager.flg_temp);
    } else {
        // The next app-open ad to end moves it back instead.
        EXPECT_TRUE(manager.flg_temp);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedStartupLoad,
                         ::testing::Values(FailedLoadCase{"Admob", true, false},
                                           FailedLoadCase{"Max", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupAd, OpenAdsDisabledReleasesTheMainSceneAfterTheOwnNetworkIsReady) {
    // Without open ads the start-up still waits for the network's own initialisation before it
    // lets the main scene in, but the release needs no app-open load.
    OpenAdsRun run(remote({"SDKEnableOpenAds=false"}));
    run.loadSplash();
    ASSERT_TRUE(run.untilLogged("Quorvex: Max SDK Initted.", 15));
    // The initialisation is handled before the frame's per-frame steps, which release.
    EXPECT_TRUE(run.log.contains("Quorvex: Open Ads are disabled. Cannot Show."));
    EXPECT_TRUE(run.log.contains("Quorvex: Call sent to Show MainMenu"));
    EXPECT_EQ(run.scene(), "main");
    EXPECT_EQ(run.appOpenCalls("load"), 0u);
    EXPECT_EQ(run.eventCount("SDKStartTime"), 1u);
}

TEST(StartupAd, ARunNumberBelowTheThresholdShowsNone) {
    OpenAdsRun run(remote({"SDKSessionNumberToShowOpenAdFrom=3"}));
    run.loadSplash();
    // The 5 s limit is shorter than the default scene wait of 7 s, so a release by that wait would
    // come too late to pass.
    ASSERT_TRUE(run.until([&] { return run.scene() == "main"; }, 5));
    EXPECT_TRUE(run.log.contains("Quorvex: OpenAds are Disabled because of Session Numbers."));
    EXPECT_EQ(run.appOpenCalls("load"), 0u);
}

TEST(SceneWait, ReleasesTheMainSceneWhenTheOwnNetworkNeverInitialises) {
    OpenAdsRun run({"max.initCompletes=false"});
    Quorvex& hub = run.loadSplash();
    ASSERT_TRUE(run.untilLogged("Quorvex: Setting LAST at Fetch Complete.", 10));
    ASSERT_FLOAT_EQ(hub.maxWaitToShowOpenAd, 7); // nothing fetched: the remote default
    // The wait is bracketed: still the splash scene 6.9 s after the fetch, the main scene no later
    // than 0.3 s after that.
    run.advance(6.9f);
    EXPECT_EQ(run.scene(), "splash");
    ASSERT_TRUE(run.until([&] { return run.scene() == "main"; }, 0.3f));
    EXPECT_TRUE(run.log.contains("Quorvex: Scene Switched after Waiting for Ad. 7S"));
    EXPECT_EQ(run.eventCount("SDKStartTime"), 1u);
    // No other network, no first loads: nothing past the own network's initialisation.
    EXPECT_EQ(run.sdkCalls().back(), "max.initializeSdk");
}

TEST(SceneWait, ALateLoadInTheSplashSceneIsStillShownAndTheStartTimeReportedOnce) {
    // A main scene that never takes over keeps the splash scene active, so
    // the load result after the scene wait still finds it.
    OpenAdsRun run(remote({"SDKmaxWaitToShowOpenAd=1"}));
    // The load takes 3 s and the scene wait just 1 s, so the wait runs out first. The line is
    // added before the splash scene loads, so it is in place when the ad is requested.
    run.profile("max.appOpen.loadSeconds=3");
    Quorvex& hub = run.loadSplash();
    hub.MainMenuSceneName = "nowhere";
    ASSERT_TRUE(run.untilLogged("Quorvex: Scene Switched after Waiting for Ad. 1S", 10));
    ASSERT_TRUE(run.until([&] { return run.appOpenCalls("show") == 1; }, 5));
    // Both the expired wait and the late load ask for the main scene, hence two lines, yet the
    // start time is reported once.
    EXPECT_EQ(run.log.count("Quorvex: Call sent to Show MainMenu"), 2u);
    EXPECT_EQ(run.eventCount("SDKStartTime"), 1u);
}

TEST(StartupAd, AFailureToPresentTakesTheBackdropDownAndKeepsTheStartUpMark) {
    // Here the load succeeds and the showing fails, unlike in the failed start-up loads above, so
    // the main scene is already active when the error comes.
    OpenAdsRun run({"max.appOpen.displayError=Display went wrong"});
    Quorvex& hub = run.loadSplash();
    ASSERT_TRUE(
        run.untilLogged("Quorvex: Failed to present the ad (reason: {0}) Display went wrong", 15));
    EXPECT_FALSE(hub.OpenAdBG->activeSelf());
    EXPECT_EQ(run.scene(), "main");
    const MaxOpenAds& manager = *MaxOpenAds::Instance();
    EXPECT_FALSE(manager.isShowingOpenAd);
    EXPECT_TRUE(manager.flg_temp);
    EXPECT_EQ(run.appOpenCalls("load"), 1u); // no load is requested
}

TEST(OpenAdsCompanions, ASecondSplashSceneBringsNoSecondManager) {
    OpenAdsRun run;
    run.loadSplash();
    ASSERT_TRUE(run.until([&] { return run.scene() == "main"; }, 15));
    // Loads the splash scene again while the managers of the first one are alive. One object of
    // each class must be left, and one hidden-event handler on Max; a second handler would process
    // a single close twice.
    ASSERT_TRUE(run.engine.scenes().loadScene("splash"));
    run.frames(2);
    EXPECT_EQ(run.engine.findObjectsOfType<AdmobOpenAds>().size(), 1u);
    EXPECT_EQ(run.engine.findObjectsOfType<MaxOpenAds>().size(), 1u);
    EXPECT_EQ(MaxSdk::get().appOpenEvents().OnAdHiddenEvent.size(), 1u);
}
