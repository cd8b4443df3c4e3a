/*
 * Runs the hub inside an in-process engine, frame by frame, and checks its life from its first
 * frame through session counting, the change to the main scene and ad initialisation to logging,
 * quitting and review requests. Loading the splash scene creates the hub but does not start it;
 * the first frame does. What a test sets between the two is therefore what the start finds, and
 * what it sets later acts on a running hub. Tests observe results through the hub's fields, the
 * engine's settings store and the captured log. Consent stays unanswered throughout.
 */
#include "QuorvexTestRun.h"
#include "TempDir.h"
#include "engine/store/SqliteSettingsStore.h"
#include "sdk/QualityControlStandIn.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The hub with consent held back, so nothing moves past the splash scene
// unless a test says so.
struct Lifecycle : ::testing::Test {
    // Members are built in this order, and each relies on the ones before: the consent SDK
    // attaches to the engine inside the run, and the log is already capturing when the last
    // initialiser loads the splash scene.
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent;
    LogCapture log;
    Quorvex& hub = run.loadSplash();
};

} // namespace

TEST(QuorvexSessions, CountOneThenTwoAcrossRunsSharingTheStore) {
    test::TempDir dir("hub-sessions");
    auto file = dir / "settings.db";
    // Each pass is a whole run of the app. The first finds no count and stores 1; its engine is
    // gone at the end of the pass, and the second opens the same file, finds 1 and stores 2.
    for (int expected : {1, 2}) {
        LogCapture log;
        QuorvexTestRun run(SqliteSettingsStore::open(file));
        UseConsent<HeldConsent> consent;
        Quorvex& hub = run.loadSplash();
        // The session is counted in the first frame, not while the scene loads, so the checks
        // below need this step.
        run.frames(1);
        EXPECT_EQ(hub.SDKsessionNumber, expected);
        EXPECT_EQ(hub.getSessionNumber(), expected);
        EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), expected);
        EXPECT_TRUE(log.contains("Quorvex: User Session No is " + std::to_string(expected)));
    }
    // Placed after the loop so that both runs, with the stores they were given, are destroyed
    // before the directory goes.
    std::filesystem::remove_all(file.parent_path());
}

// A stored count at the top of the integer range stays there.
TEST(QuorvexSessions, ACountAtTheTopOfTheRangeStaysThere) {
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent;
    // Stored before the hub exists, so its start finds the value. Adding one to INT_MAX would
    // overflow a signed int, which is undefined in C++, so the count has to stop here instead of
    // wrapping.
    run.engine.store().setInt("SDKsessionNumber", INT_MAX);
    Quorvex& hub = run.loadSplash();
    run.frames(1);
    EXPECT_EQ(hub.SDKsessionNumber, INT_MAX);
    EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), INT_MAX);
}

TEST_F(Lifecycle, NothingStoredCountsOnFromTheScenesSessionNumber) {
    // With an empty store the scene's own number is the base: 4 is counted on to 5. Left at the
    // scene's value, the first run stores 1, as the session test above shows.
    hub.SDKsessionNumber = 4;
    run.frames(1);
    EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), 5);
}

TEST_F(Lifecycle, FirstFrameWritesTheStartValuesOverWhatTheSceneHad) {
    // Every value set here differs from the one expected after the frame, so a field that the
    // start leaves alone fails its check.
    hub.isTestModeEnabled = false;
    hub.maxWaitToShowOpenAd = 3;
    hub.EnableOpenAds = false;
    hub.UserReviewLevelNo = 9;
    hub.AdsSDKInitialized = true;
    hub.bannerBeingShown = true;
    run.engine.app().sleepTimeout = 30;
    run.frames(1);
    // Being the very first entry matters: capture began before the splash scene loaded, so this
    // also requires that loading logs nothing ahead of the start.
    EXPECT_EQ(log.sink().entries().front().text, "Quorvex: Start Method Called.");
    EXPECT_TRUE(hub.isTestModeEnabled);
    EXPECT_FLOAT_EQ(hub.maxWaitToShowOpenAd, 10);
    EXPECT_TRUE(hub.EnableOpenAds);
    EXPECT_EQ(hub.UserReviewLevelNo, 3);
    EXPECT_FALSE(hub.AdsSDKInitialized);
    EXPECT_FALSE(hub.bannerBeingShown);
    EXPECT_EQ(hub.currentActiveSceneName, "splash");
    // Exact equality works because the engine's clock does not move between the hub's start and
    // this check.
    EXPECT_EQ(hub.SDKStartTime, run.engine.clock().utcNow());
    EXPECT_EQ(hub.lastAdShownTime, hub.SDKStartTime);
    EXPECT_EQ(run.engine.app().sleepTimeout, -1);
}

TEST_F(Lifecycle, MainSceneLoadsHeldAndTakesOverOnlyWhenReleased) {
    hub.setMainmenuScene(); // before the load has begun: nothing to release
    // Thirty frames are half a second at the run's 1/60 s step. The load is requested in that
    // time, yet the splash must stay active because the early release above is not remembered.
    run.frames(30);
    EXPECT_TRUE(log.contains("Quorvex: Call sent to load MainMenu"));
    EXPECT_EQ(run.scene(), "splash");
    EXPECT_EQ(run.engine.find("Board"), nullptr);

    // The same call now finds a held load, and a single frame is enough for the main scene to take
    // over.
    hub.setMainmenuScene();
    run.frames(1);
    EXPECT_EQ(run.scene(), "main");
    EXPECT_NE(run.engine.find("Board"), nullptr);
    // The hub and its companions live on; splash-only objects are gone.
    EXPECT_EQ(Quorvex::Instance(), &hub);
    EXPECT_EQ(hub.currentActiveSceneName, "main");
    EXPECT_TRUE(hub.NoInternetDialog);
    EXPECT_TRUE(hub.RateUsDialog);
    EXPECT_EQ(run.engine.find("SplashScreen"), nullptr);
}

TEST_F(Lifecycle, AMissingMainSceneIsReportedAndTheSplashStays) {
    // Changed before the first frame because the hub asks for the main scene by this name once
    // frames run.
    hub.MainMenuSceneName = "nowhere";
    run.frames(5);
    // Releasing after a failed load must be harmless: there is no scene to switch to, so the
    // splash remains.
    hub.setMainmenuScene();
    run.frames(5);
    EXPECT_TRUE(log.contains("the main scene 'nowhere' is not registered"));
    EXPECT_EQ(run.scene(), "splash");
}

TEST_F(Lifecycle, ASecondHubDestroysItselfAndCountsNoSession) {
    // The first hub starts and counts session 1 before the second one is created.
    run.frames(1);
    GameObject& second = run.engine.createObject("SecondHub");
    second.addComponent<Quorvex>();
    // The plain reference must not be used once the frames below have run, since the object is
    // destroyed in them. The Ref turns false at that point, which is how the destruction is
    // observed.
    Ref<GameObject> secondRef(second);
    run.frames(3);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Quorvex::Instance(), &hub);
    // A second hub that went through the normal start would have raised this to 2.
    EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), 1);
    EXPECT_TRUE(log.contains("a hub already exists"));
}

// Having no hub is an ordinary state that yields null, so callers must check the pointer before
// using it.
TEST(QuorvexInstance, IsNoneWithoutAHub) {
    Engine engine;
    EXPECT_EQ(Quorvex::Instance(), nullptr);
}

TEST_F(Lifecycle, AdInitialisationRunsOncePerRun) {
    auto owned = std::make_unique<QualityControlStandIn>(run.engine);
    // The raw pointer is taken before ownership moves away, because the unique_ptr is empty
    // afterwards.
    QualityControlStandIn* bridge = owned.get();
    QualityControlBridge::use(std::move(owned));
    run.frames(1);
    hub.EnableQualityControl = true; // as remote configuration would set it

    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);

    // The version line is written on every call, hence 2, while the steps counted below happen
    // once. The guard against repeated initialisation therefore takes effect after that line.
    EXPECT_EQ(log.count("SDK VERSION: Quorvexa_2_9.1"), 2u);
    // A fatal check, because the lines below index entries 0 and 1 and would read past the end of
    // a shorter list.
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[0].className, "QualityControl");
    EXPECT_EQ(bridge->calls()[0].method, "create");
    EXPECT_EQ(bridge->calls()[1].method, "start");
    EXPECT_EQ(log.count("Quorvex: QC Started"), 1u);
    EXPECT_EQ(log.count("Quorvex: App Update is Disabled."), 1u);
    // Both are true although the consent SDK never answered, so neither flag waits for consent.
    EXPECT_TRUE(hub.isSDKInitialized());
    EXPECT_TRUE(hub.SDKInitCallSent);
}

TEST(QuorvexInit, TheInitCallbackRunsOnlyOnTheBannerPath) {
    // Each pass builds a new run, since initialisation happens once per run and a shared hub would
    // skip it in the second pass.
    for (bool bannerOnInit : {false, true}) {
        LogCapture log;
        QuorvexTestRun run;
        UseConsent<HeldConsent> consent;
        Quorvex& hub = run.loadSplash();
        run.frames(1);
        int calls = 0;
        hub.EnableBannerOnInit = bannerOnInit;
        hub.setSDKInitCallback([&] { ++calls; });
        hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        // Two calls with the banner enabled still give 1, so the repeated initialisation does not
        // run the callback again; without the banner it stays 0.
        EXPECT_EQ(calls, bannerOnInit ? 1 : 0);
        EXPECT_EQ(log.count("Quorvex: Show Banner Called Before Init."), bannerOnInit ? 1u : 0u);
    }
}

TEST_F(Lifecycle, LogsOffWriteOneNoticeAndNothingElse) {
    // Switched off before the first frame, so the start's own messages are silenced too.
    hub.EnableLogs = false;
    run.frames(30);
    hub.log("anything");
    hub.LogException(nullptr, "context");
    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    size_t hubLines = 0;
    // Only Info entries with the hub's prefix are counted. The version line has no such prefix and
    // falls outside the count. One line in total, with the notice found once, leaves no room for
    // another.
    for (const LogEntry& e : log.sink().entries())
        if (e.text.starts_with("Quorvex: ") && e.level == LogLevel::Info) ++hubLines;
    EXPECT_EQ(hubLines, 1u);
    EXPECT_EQ(log.count("Quorvex: All Logs are Disabled"), 1u);
    EXPECT_TRUE(log.contains("SDK VERSION: Quorvexa_2_9.1")); // written whatever the switch says
}

TEST_F(Lifecycle, LogExceptionWritesWhatItIsGiven) {
    const std::runtime_error failure("disk full");
    // The helper message comes before the exception text, and a missing part simply drops its
    // line, so the case with neither expects an empty list.
    struct Case {
        const std::exception* e;
        std::optional<std::string_view> msg;
        std::vector<std::string> lines;
    } cases[] = {
        {nullptr, std::nullopt, {}},
        {nullptr, "saving", {"Quorvex: Exception Helper Message: saving"}},
        {&failure, std::nullopt, {"Quorvex: Exception: disk full"}},
        {&failure,
         "saving",
         {"Quorvex: Exception Helper Message: saving", "Quorvex: Exception: disk full"}},
    };
    for (const Case& c : cases) {
        // The comparison covers the whole log, so lines from loading or from the previous case
        // must be dropped first.
        log.clear();
        hub.LogException(c.e, c.msg);
        std::vector<std::string> lines;
        for (const LogEntry& e : log.sink().entries())
            lines.push_back(e.text);
        EXPECT_EQ(lines, c.lines);
    }
}

// Before the ad initialisation an ad request is a wiring fault: each
// operation quits exactly where its own rule says, against the connectivity
// test (the interstitial tests connectivity first; the rewarded formats and
// the big banner quit even offline; the simple banner never quits).
struct EarlyRequest {
    // Also becomes the test's name suffix, so it must be unique and use only characters that
    // GoogleTest accepts in names.
    const char* name;
    bool online;
    bool quits;
    std::function<void(Quorvex&)> request;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const EarlyRequest& c, std::ostream* os) {
    *os << c.name;
}
class BeforeAdInitialisation : public Lifecycle,
                               public ::testing::WithParamInterface<EarlyRequest> {};

TEST_P(BeforeAdInitialisation, AnAdRequestQuitsWhereItsRuleSays) {
    const EarlyRequest& c = GetParam();
    // The hub is started but initQuorvex is never called, which is the state these cases need.
    run.frames(1);
    hub.EnableNoInternetCheck = true;
    run.engine.app().setReachabilityOverride(c.online);
    c.request(hub);
    // Quitting shows up as a recorded request, so the test carries on and can check the message
    // too. Message and quit must agree: a case that does not quit must not log it either.
    EXPECT_EQ(run.engine.app().quitRequested(), c.quits);
    EXPECT_EQ(log.contains("Quorvex: !!!!SDK is not Initialized. Make sure you have called init "
                           "funtion.!!!"),
              c.quits);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BeforeAdInitialisation,
    ::testing::Values(EarlyRequest{"InterstitialOnline", true, true,
                                   [](Quorvex& h) { h.ShowInterestitial("LevelComplete"); }},
                      EarlyRequest{"InterstitialOffline", false, false,
                                   [](Quorvex& h) { h.ShowInterestitial("LevelComplete"); }},
                      EarlyRequest{
                          "RewardedVideoOffline", false, true,
                          [](Quorvex& h) { h.showRewardedVideoAds("Daily Reward", {}, {}); }},
                      EarlyRequest{"RewardedInterstitialOffline", false, true,
                                   [](Quorvex& h) { h.showRVInter("Daily Reward", {}, {}); }},
                      EarlyRequest{"BigBannerOffline", false, true,
                                   [](Quorvex& h) {
                                       h.showBigBanner("Menu", AdmobAdPosition::Bottom,
                                                       MaxAdViewPosition::BottomCenter);
                                   }},
                      EarlyRequest{"BannerOnline", true, false,
                                   [](Quorvex& h) {
                                       // Run online so that a failed connectivity test cannot be
                                       // the reason why the app keeps running.
                                       h.ShowBanner("Menu", AdmobAdSize::Banner(),
                                                    AdmobAdPosition::Bottom,
                                                    MaxBannerPosition::BottomCenter, false, false);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, TheReviewFlagIsConsumedOnTheNextFrame) {
    run.frames(1);
    hub.openReviewDialogByGoogle();
    // The first frame acts on the flag and clears it; a flag left set would log a second refusal
    // in the second frame, making the count 2.
    run.frames(2);
    // Nothing was prepared before the ad initialisation: the one request is refused.
    EXPECT_EQ(log.count("Quorvex: inAppReviewDialog: Review Manager is Null or _playReviewInfo is "
                        "Null because it has Failed or Shown once."),
              1u);
}

// No frame runs here: reading gives 0 when nothing is stored, and a write reaches the store at
// once.
TEST_F(Lifecycle, TheUserReviewValueIsKeptInTheStore) {
    EXPECT_EQ(hub.getUserReviewValue(), 0);
    hub.setUserReviewValue(1);
    EXPECT_EQ(run.engine.store().getInt("userhasreviewed", 0), 1);
    EXPECT_EQ(hub.getUserReviewValue(), 1);
}
