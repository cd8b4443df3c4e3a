#include "FirebaseTestRun.h"
#include "hub/AdPacing.h"
#include "hub/SetFirebaseDefaults.h"
#include "sdk/RemoteConfigStandIn.h"

#include <climits>
#include <fstream>
#include <functional>

using namespace gyrix;
using namespace gyrix::testing;
using namespace std::chrono_literals;

namespace {

// Index of the first log line containing `text`, or -1.
long lineOf(const LogCapture& log, std::string_view text) {
    // The scan runs from the first entry, so a text that was logged twice gives its earliest
    // position.
    const auto& entries = log.sink().entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text.find(text) != std::string::npos) return long(i);
    // -1 sorts below any real index, so a missing line would pass as "earlier" in a less-than
    // check. Callers therefore assert that the smaller index is at least 0 before they compare.
    return -1;
}

// EnableReview is the review manager's scene value, true in the shipped splash scene.
const std::string kDefaultsSummary =
    "Quorvex: FirebaseFetchData:Complete: EnableLogs:True TestMode:False MoreBanner: False "
    "MultipleOpenAds: False QC: False OAds:TrueAdTimer: 0S isBannerAdaptiveTrue "
    "enableFirebaseLogs:True maxWaitToShowOpenAd:7 EnableReview:True UserReviewLevelNo:5 "
    "isBannerAdmob:False areRewardedAdmob:False areRVInterAdmob:False areIntertitialsAdmob:False "
    "isOpenAdsAdmob:False ForceUpdate:False EnableNoInternetCheck:False "
    "SessionNumberToShowOpenAdFrom:0 isBannerCollapseable:False logAdRequests:True "
    "logBannerAdData:False EnableAdBreak:False AdBreakTimer:60";

} // namespace

// With no data directory there is no cache to fall back on, so the failed fetch leaves the
// registered defaults as the only source. Test mode false and a wait of 7 prove they were applied,
// because the start values are true and 10.
TEST(RemoteConfiguration, FirstRunOfflineAppliesTheDefaultsThenChecksTheConnection) {
    LogCapture log;
    FirebaseTestRun run;
    run.profile("reachable=false");
    Quorvex& hub = run.start();

    EXPECT_TRUE(log.contains("Remote values could not be fetched"));
    EXPECT_FALSE(hub.isTestModeEnabled);
    EXPECT_EQ(hub.maxWaitToShowOpenAd, 7.0f);
    EXPECT_EQ(hub.UserReviewLevelNo, 5);
    EXPECT_EQ(hub.AdBreakTimer, 60);
    EXPECT_FALSE(hub.EnableAdBreak);
    EXPECT_TRUE(log.contains(kDefaultsSummary));
    // The connectivity check closes the sequence, and the start-up goes on.
    long summary = lineOf(log, "FirebaseFetchData:Complete");
    long noNetwork = lineOf(log, "FBEvent Loged: NoInternetConnection");
    // Guards only the later line; the summary is known to exist from the check of its full text
    // above.
    ASSERT_GE(noNetwork, 0);
    EXPECT_LT(summary, noNetwork);
    run.advance(1);
    EXPECT_EQ(run.scene(), "main");
}

// One row of the table below: assignments made before the start, and a check that gets the hub
// once the values are applied.
struct RemoteValueCase {
    const char* name;
    std::vector<const char*> values; // remoteConfig.values members, KEY=VALUE
    std::function<void(Quorvex&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RemoteValueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RemoteValueCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteValues : public ::testing::TestWithParam<RemoteValueCase> {};

TEST_P(RemoteValues, AreWrittenIntoTheHub) {
    FirebaseTestRun run;
    // The assignments have to precede start(), since the fetch happens inside it.
    for (const char* v : GetParam().values)
        run.profile(("remoteConfig.values." + std::string(v)).c_str());
    Quorvex& hub = run.start();
    GetParam().check(hub);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. In AHugeIntegerIsHeldAtTheLimit the value is 2^32 + 60: cut to 32 bits it would
// give 60, which is also the default of AdBreakTimer, so 2147483647 shows that the value is
// clamped and neither wrapped nor rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteValues,
    ::testing::Values(
        RemoteValueCase{"IntervalMovesTheLastAdBack",
                        {"SDK_adTimerInter=30"},
                        [](Quorvex& hub) {
                            EXPECT_EQ(hub.adTimerInter, 30);
                            // An interval of 30 puts the last ad 30 s before the SDK start, so the
                            // full interval has already passed when the game begins.
                            EXPECT_EQ(hub.lastAdShownTime, hub.SDKStartTime - 30s);
                            // So the first interstitial passes the time rule at once.
                            EXPECT_TRUE(AdPacing::canShowInterBecauseOfTimeCheck(hub));
                        }},
        RemoteValueCase{"WaitBecomesAFloat",
                        {"SDKmaxWaitToShowOpenAd=4"},
                        [](Quorvex& hub) { EXPECT_EQ(hub.maxWaitToShowOpenAd, 4.0f); }},
        RemoteValueCase{"TestModeSwapsOnlyTheAdmobUnits",
                        {"SDKTestMode=true"},
                        [](Quorvex& hub) {
                            EXPECT_TRUE(hub.isTestModeEnabled);
                            EXPECT_EQ(hub.AdmobBannerID, "ca-app-pub-3940256099942544/6300978111");
                            EXPECT_EQ(hub.AdmobBigBannerID,
                                      "ca-app-pub-3940256099942544/6300978111");
                            EXPECT_EQ(hub.AdmobOpenAdID, "ca-app-pub-3940256099942544/3419835294");
                            EXPECT_EQ(hub.AdmobInterID, "ca-app-pub-3940256099942544/1033173712");
                            EXPECT_EQ(hub.AdmobRVideoID, "ca-app-pub-3940256099942544/5224354917");
                            EXPECT_EQ(hub.AdmobRVInterID, "ca-app-pub-3940256099942544/5354046379");
                            // The AppLovin units must keep their own ids, because test mode
                            // replaces just the AdMob ones checked above.
                            EXPECT_EQ(hub.ApplovinBannerUnitID, "fake-max-banner-unit");
                            EXPECT_EQ(hub.ApplovoinInterestitialUnitID,
                                      "fake-max-interstitial-unit");
                        }},
        RemoteValueCase{"TextsReadAsTheServiceReadsThem",
                        {"SDKisBannerAdmob=yes", "SDKAdBreakTimer=\"90\"", "SDKEnableOpenAds=off"},
                        [](Quorvex& hub) {
                            // "yes" counts as true, "off" as false, and 90 in quotation marks
                            // still reads as a number.
                            EXPECT_TRUE(hub.isBannerAdmob);
                            EXPECT_EQ(hub.AdBreakTimer, 90);
                            EXPECT_FALSE(hub.EnableOpenAds);
                        }},
        RemoteValueCase{"AnUnreadableValueFallsBackToTheDefault",
                        {"SDK_adTimerInter=soon", "UserReviewLevelNo=2.5"},
                        [](Quorvex& hub) {
                            EXPECT_EQ(hub.adTimerInter, 0);
                            // 2.5 is not shortened to 2: a text that is no whole number is dropped
                            // altogether and the default 5 holds.
                            EXPECT_EQ(hub.UserReviewLevelNo, 5);
                        }},
        RemoteValueCase{"AHugeIntegerIsHeldAtTheLimit",
                        {"SDKAdBreakTimer=4294967356"},
                        [](Quorvex& hub) { EXPECT_EQ(hub.AdBreakTimer, 2147483647); }},
        RemoteValueCase{"LogsCanBeSwitchedOff",
                        {"SDKEnableLogs=false", "SDKEnableFirebaseLogs=false"},
                        [](Quorvex& hub) {
                            // Both switches are true by default, as the summary text above shows,
                            // so false can only come from the remote values.
                            EXPECT_FALSE(hub.EnableLogs);
                            EXPECT_FALSE(hub.enableFirebaseLogs);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfiguration, GettersAnswerTheDefaultUntilReadyThenTheService) {
    FirebaseTestRun run;
    run.profile("remoteConfig.values.greeting=hello");
    run.loadSplash();
    run.frames(1);
    FirebaseManager& fm = run.firebase();
    // After one frame the service is not ready, so the caller's 42 comes back although the hub has
    // a default of 5 for this key. Once ready, the same call gives 5 and the caller's fallback no
    // longer counts.
    EXPECT_EQ(fm.getRemoteLong("UserReviewLevelNo", 42), 42);
    EXPECT_EQ(fm.getValueString("greeting", "none"), "none");

    run.advance(3);
    ASSERT_TRUE(fm.isFirebaseOkToUse());
    EXPECT_EQ(fm.getRemoteLong("UserReviewLevelNo", 42), 5);
    EXPECT_EQ(fm.getValueString("greeting", "none"), "hello");
    // A key the service has neither a value nor a default for: the type's empty value.
    EXPECT_EQ(fm.getRemoteLong("noSuchKey", 42), 0);
    EXPECT_FALSE(fm.getRemoteValuebool("noSuchKey", true));
    EXPECT_EQ(fm.getValueDouble("noSuchKey", 4.5), 0.0);
    EXPECT_EQ(fm.getValueString("noSuchKey", "x"), "");
}

TEST(RemoteConfiguration, TheGameHookAddsItsDefaultsAndHearsOfTheValues) {
    LogCapture log;
    FirebaseTestRun run;
    run.loadSplash();
    // The component must exist before the defaults are handed to the service, so it is added
    // between loading the splash and advancing.
    run.engine.createObject("GameDefaults").addComponent<SetFirebaseDefaults>();
    run.advance(3);
    FirebaseManager& fm = run.firebase();
    // The backtick belongs to the key. The fallback of 0 equals the answer for an unknown key, so
    // 1 and 4 can only be the defaults that the component added.
    EXPECT_EQ(fm.getRemoteLong("Var`", 0), 1);
    EXPECT_EQ(fm.getRemoteLong("Var3", 0), 4);
    long added = lineOf(log, "Quorvex: customRemote End");
    long set = lineOf(log, "Quorvex: Custom Default Values Set.");
    long told = lineOf(log, "Quorvex: fetchRemoteValues");
    long summary = lineOf(log, "FirebaseFetchData:Complete");
    // With `added` known to be at least 0, the next comparison also proves that `set` was found;
    // the same holds for `told` and `summary`.
    ASSERT_GE(added, 0);
    EXPECT_LT(added, set);
    ASSERT_GE(told, 0);
    EXPECT_LT(told, summary); // right after the values, before the summary
}

TEST(RemoteConfiguration, TheHookCannotReplaceADefaultOfTheHub) {
    FirebaseTestRun run;
    Quorvex& hub = run.loadSplash();
    // The hook runs during the advance below, after the hub's own defaults are in. Its two
    // expectations count only if it is called, which the GameLives check at the end confirms.
    run.firebase().setFirebaseRemoteValuesGameLogicFN(
        [](RemoteDefaults& d) {
            // add() answers false for a key that is already present and keeps the old value, so
            // the wait stays 7 and does not become 3.
            EXPECT_FALSE(d.add("SDKmaxWaitToShowOpenAd", int64_t(3)));
            EXPECT_TRUE(d.add("GameLives", int64_t(3)));
        },
        nullptr);
    run.advance(3);
    EXPECT_EQ(hub.maxWaitToShowOpenAd, 7.0f);
    EXPECT_EQ(run.firebase().getRemoteLong("GameLives", 0), 3);
}

// Each step is a fresh run over the same directory, like restarting the app. At 1 h the cached 30
// is still valid, so the server's 45 is ignored. At 13 h the cache is too old and 45 is fetched.
// At 26 h that fetch is itself 13 h old, the new one fails, and 45 stays in use rather than the
// default 0.
TEST(RemoteConfiguration, ValuesAreCachedForTwelveHours) {
    TempDataDir dir("cache");
    const UtcTime base = UtcTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1));
    struct Step {
        const char* name;
        std::chrono::hours at; // since base
        bool online;
        int serverValue; // the server's "SDK_adTimerInter"
        int applied;
        bool fetchFails;
    } steps[] = {
        {"first run fetches", 0h, true, 30, 30, false},
        {"an hour later the cache answers, even offline", 1h, false, 45, 30, false},
        {"after twelve hours it fetches again", 13h, true, 45, 45, false},
        {"stale and offline: the last active values stay", 26h, false, 60, 45, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A capture for each step keeps a failure logged in one run from counting in the next.
        LogCapture log;
        FirebaseTestRun run(dir.path);
        // The clock is moved before start(), because the age of the cache is judged during the
        // fetch.
        run.engine.fakeClock()->set(base + s.at, 0min);
        run.profile(s.online ? "remoteConfig.online=true" : "remoteConfig.online=false");
        run.profile(
            ("remoteConfig.values.SDK_adTimerInter=" + std::to_string(s.serverValue)).c_str());
        Quorvex& hub = run.start();
        EXPECT_EQ(hub.adTimerInter, s.applied);
        EXPECT_EQ(log.contains("Remote values could not be fetched"), s.fetchFails);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path / RemoteConfigStandIn::CacheFileName));
}

TEST(RemoteConfiguration, ADamagedCacheIsReportedAndReplaced) {
    TempDataDir dir("damaged");
    // TempDataDir deletes its directory on construction, so it has to be made before a file can be
    // written there.
    std::filesystem::create_directories(dir.path);
    // The JSON breaks off inside the array. The temporary stream closes at the end of the
    // statement, so the text is on disk before the run reads it.
    std::ofstream(dir.path / RemoteConfigStandIn::CacheFileName) << "{\"active\": [1, 2";
    LogCapture log;
    FirebaseTestRun run(dir.path);
    run.profile("remoteConfig.values.SDK_adTimerInter=12");
    Quorvex& hub = run.start();
    EXPECT_TRUE(log.contains("remote configuration cache '"));
    EXPECT_EQ(hub.adTimerInter, 12);
    std::ifstream in(dir.path / RemoteConfigStandIn::CacheFileName);
    // With exceptions turned off, parse() returns a discarded value for bad input, so this checks
    // that the file now holds complete JSON.
    EXPECT_FALSE(nlohmann::json::parse(in, nullptr, false).is_discarded());
}

// When the dependency check fails, not even the defaults are applied: test mode stays true and the
// wait stays 10 instead of 7.
TEST(RemoteConfiguration, MissingDependenciesKeepTheStartValuesAndStillReachTheGame) {
    LogCapture log;
    FirebaseTestRun run;
    run.profile("remoteConfig.dependencies=UnavailableMissing");
    Quorvex& hub = run.start();
    bool error = false;
    // Goes through the entries by hand because the level must match as well as the exact text.
    for (const LogEntry& e : log.sink().entries())
        error |= e.level == LogLevel::Error &&
                 e.text == "Could not resolve all Firebase dependencies: UnavailableMissing";
    EXPECT_TRUE(error);
    EXPECT_FALSE(hub.GetValuesFromFirebase);
    EXPECT_FALSE(run.firebase().isFirebaseOkToUse());
    EXPECT_TRUE(hub.isTestModeEnabled);
    EXPECT_EQ(hub.maxWaitToShowOpenAd, 10.0f);
    // An event logged while the service is not ready is dropped with a log line, so the analytics
    // record stays empty.
    run.firebase().logEvent("LevelComplete");
    EXPECT_TRUE(log.contains("Quorvex: Firebase is not Ready to use for Analytics."));
    EXPECT_TRUE(run.events().empty());
    run.advance(1);
    EXPECT_EQ(run.scene(), "main");
}

TEST(RemoteConfiguration, WithoutFetchingTheServiceIsReadyAndTheGameStillStarts) {
    LogCapture log;
    FirebaseTestRun run;
    Quorvex& hub = run.loadSplash();
    // Cleared after the scene has loaded and before time advances, so the dependency check still
    // makes the service ready but no values follow and the wait stays 10.
    hub.GetValuesFromFirebase = false;
    run.advance(4);
    EXPECT_TRUE(run.firebase().isFirebaseOkToUse());
    EXPECT_FALSE(log.contains("FirebaseFetchData:Complete"));
    EXPECT_EQ(hub.maxWaitToShowOpenAd, 10.0f);
    EXPECT_EQ(run.scene(), "main");
}

TEST(RemoteConfiguration, ASessionCountAtTheTopOfTheRangeStaysThere) {
    FirebaseTestRun run;
    // Stored before the start, because start-up reads the count. Adding one to INT_MAX would be
    // signed overflow, so both the field and the store must stay at the limit.
    run.engine.store().setInt("SDKsessionNumber", INT_MAX);
    Quorvex& hub = run.start();
    run.firebase().updateSessionNumber();
    EXPECT_EQ(hub.SDKsessionNumber, INT_MAX);
    EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), INT_MAX);
}

TEST(RemoteConfiguration, OpenAdsFollowTheSessionThreshold) {
    LogCapture log;
    FirebaseTestRun run;
    run.profile("remoteConfig.values.SDKSessionNumberToShowOpenAdFrom=2");
    Quorvex& hub = run.start();
    ASSERT_EQ(hub.SDKsessionNumber, 1);
    // With a threshold of 2, session 1 is refused and session 2 is allowed, so the threshold
    // session itself already counts.
    EXPECT_FALSE(run.firebase().shouldShowOpenAdsBasedOnSessionNo());
    EXPECT_TRUE(log.contains("Quorvex: OpenAds are Disabled because of Session Numbers."));
    run.firebase().updateSessionNumber();
    EXPECT_EQ(hub.SDKsessionNumber, 2);
    EXPECT_EQ(run.engine.store().getInt("SDKsessionNumber", 0), 2);
    EXPECT_TRUE(run.firebase().shouldShowOpenAdsBasedOnSessionNo());
}

namespace {

// A binding that answers inside the call that asked, as a careless SDK (or
// one answering from another thread) may.
class AnswersAtOnce : public RemoteConfigSdk {
public:
    // Calls back before returning, so a manager that acted on the answer directly would run its
    // next step inside this call.
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        done(DependencyStatus::Available);
    }
    void setDefaults(const RemoteDefaults&, std::function<void(bool)> done) override {
        done(false); // an error: the service still counts as ready
    }
    void fetch(std::chrono::seconds, std::function<void(const FetchResult&)> done) override {
        done({.success = true, .fromCache = false, .error = {}});
    }
    void activate(std::function<void(bool)> done) override { done(false); }
    bool getBool(std::string_view) const override { return false; }
    // 9 differs from the default 0, so finding it in the hub proves that the values were read from
    // this binding.
    int64_t getLong(std::string_view key) const override {
        return key == "SDK_adTimerInter" ? 9 : 0;
    }
    double getDouble(std::string_view) const override { return 0; }
    std::string getString(std::string_view) const override { return {}; }
};

} // namespace

TEST(RemoteConfiguration, AnswersAreHandledOnTheMainThreadAfterTheCall) {
    FirebaseTestRun run;
    // Has to be in place before the splash loads, so that the manager talks to this binding from
    // the beginning.
    RemoteConfigSdk::use(std::make_unique<AnswersAtOnce>());
    Quorvex& hub = run.loadSplash();
    run.frames(1);
    run.firebase().InitializeFirebase();
    EXPECT_FALSE(run.firebase().isFirebaseOkToUse()); // not inside the SDK's call
    // Dependency check, defaults, fetch and activation are each handed on through a later frame;
    // ten frames leave room for the whole chain.
    run.frames(10);
    EXPECT_TRUE(run.firebase().isFirebaseOkToUse());
    EXPECT_EQ(hub.adTimerInter, 9); // errors in defaults and activation: applied all the same
}
