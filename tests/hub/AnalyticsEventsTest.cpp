#include "FirebaseTestRun.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/ServiceSettings.h"

#include <algorithm>
#include <fstream>
#include <functional>

using namespace gyrix;
using namespace gyrix::testing;
using FM = FirebaseManager;

namespace {

// These three short helpers settle the type of a value: text, whole number or decimal. A bare -1
// is an int, and i turns it into the 64-bit number the events carry.
AnalyticsParameter t(std::string name, std::string value) {
    return {std::move(name), value};
}
AnalyticsParameter i(std::string name, int64_t value) {
    return {std::move(name), value};
}
AnalyticsParameter d(std::string name, double value) {
    return {std::move(name), value};
}

// The ten ad-data parameters: placeholder, source, platform, unit, currency,
// revenue and format vary; the level context is the one before any progression.
std::vector<AnalyticsParameter> adData(std::string placeholder, std::string source,
                                       std::string platform, std::string unit, std::string currency,
                                       AnalyticsParameter::Value revenue, std::string format) {
    // LevelNo really comes twice, in the third and the eighth place, and the comparison is by
    // position, so neither may be dropped. Revenue is passed as a Value because it is a number for
    // a paid ad and the text "N.A" where there is none.
    return {t("Placeholder", placeholder), i("LevelNo", -1),      t("AdSource", source),
            t("AdPlatform", platform),     t("AdUnitName", unit), t("Currency", currency),
            {"Revenue", revenue},          i("LevelNo", -1),      t("LevelType", "Default"),
            t("AdFormat", format)};
}

// The ad's own format text, "MREC", differs from the enumeration's name "MedRect", so the tests
// can tell which of the two an event uses.
const MaxAdInfo kMaxAd{"max-unit-7", "MREC", "AppLovin", 0.0015};
// The amount is in millionths of the currency: 1500 stands for 0.0015 EUR.
const AdmobAdValue kAdmobPaid{1500, "EUR"};

// The members are set up in the order they are declared: the log first, so that it captures the
// start-up, then the run, then the hub that the run returns.
struct ReadyRun {
    LogCapture log;
    FirebaseTestRun run;
    Quorvex& hub;
    // The comma makes the settings go in before start() is called. Settings applied after it would
    // come too late for the start-up that reads them.
    explicit ReadyRun(std::vector<const char*> profile = {})
        : hub((apply(run, profile), run.start())) {}
    static void apply(FirebaseTestRun& run, const std::vector<const char*>& profile) {
        for (const char* p : profile)
            run.profile(p);
    }
    FM& fm() { return run.firebase(); }
    // Events sent and lines logged after the start-up.
    size_t mark = 0;
    // The event mark and the log are reset together, so both speak of the same stretch of the
    // test. Without this call sent() also returns the events of the start-up.
    void markNow() {
        mark = run.events().size();
        log.clear();
    }
    // Returns a copy, so a list taken earlier does not grow when further events are sent.
    std::vector<AnalyticsEvent> sent() {
        const auto& all = run.events();
        return {all.begin() + long(mark), all.end()};
    }
};

} // namespace

// The call gets the manager of a started hub; event and parameters are the one event that must
// come out of it.
struct AdDataCase {
    const char* name;
    std::function<void(FM&)> call;
    std::string event;
    std::vector<AnalyticsParameter> parameters;
};

void PrintTo(const AdDataCase& c, std::ostream* os) {
    *os << c.name;
}

class AdDataEvents : public ::testing::TestWithParam<AdDataCase> {};

// The number of events is asserted first because the lines after it read sent[0]. The lists are
// compared in order, so a swapped pair fails as well.
TEST_P(AdDataEvents, CarryTheirTenParametersInOrder) {
    ReadyRun r;
    r.markNow();
    GetParam().call(r.fm());
    auto sent = r.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, GetParam().event);
    EXPECT_EQ(sent[0].parameters, GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdDataEvents,
    ::testing::Values(
        AdDataCase{"MaxRequest",
                   [](FM& fm) {
                       // A request has no ad yet, so a null ad is accepted. The placeholder
                       // "LevelComplete" is not passed on but sent as "N.A", while the currency is
                       // "USD" even without an ad.
                       fm.logMaxAdData(FM::AdStatus::AdRequest, FM::AdFormats::Interestitial,
                                       "LevelComplete", nullptr);
                   },
                   "AdRequest",
                   adData("N.A", "N.A", "Max", "N.A", "USD", std::string("N.A"), "Interestitial")},
        AdDataCase{
            "MaxBigBannerPaid",
            [](FM& fm) {
                // The medium rectangle is sent by default, unlike the plain banner among the
                // held-back cases. AdFormat comes from the argument, "MedRect", not from the ad's
                // own "MREC".
                fm.logMaxAdData(FM::AdStatus::AdPaid, FM::AdFormats::MedRect, "Menu", &kMaxAd);
            },
            "AdPaid", adData("Menu", "AppLovin", "Max", "max-unit-7", "USD", 0.0015, "MedRect")},
        AdDataCase{
            "AdmobBannerClick",
            [](FM& fm) {
                // Without a paid value AdMob sends a click all the same, with "N.A" for currency
                // and revenue. The placeholder is kept here.
                fm.logAdmobData(FM::AdStatus::AdClick, FM::AdFormats::Banner, "Shop", nullptr);
            },
            "AdClick", adData("Shop", "N.A", "Admob", "N.A", "N.A", std::string("N.A"), "Banner")},
        AdDataCase{"AdmobRequestWithoutPlaceholder",
                   [](FM& fm) {
                       // An empty placeholder is sent as "N.A" and not as an empty text.
                       fm.logAdmobData(FM::AdStatus::AdRequest,
                                       FM::AdFormats::RewardedInterestitial, "", nullptr);
                   },
                   "AdRequest",
                   adData("N.A", "N.A", "Admob", "N.A", "N.A", std::string("N.A"),
                          "RewardedInterestitial")},
        AdDataCase{"AdmobPaidInSinglePrecision",
                   [](FM& fm) {
                       // 1500 millionths worked out in single precision give 0.001500000013038516
                       // once widened to a double. The comparison is exact, so a calculation in
                       // double precision, giving 0.0015, would fail. Source and unit stay "N.A"
                       // even for a paid ad.
                       fm.logAdmobData(FM::AdStatus::AdPaid, FM::AdFormats::RewardedVideo,
                                       "Daily Reward", &kAdmobPaid);
                   },
                   "AdPaid",
                   adData("Daily Reward", "N.A", "Admob", "N.A", "EUR", 0.001500000013038516,
                          "RewardedVideo")}),
    [](const auto& info) { return std::string(info.param.name); });

// The profile lines are remote settings applied before the start; an empty list keeps the
// defaults. The message is the reason that must be logged in place of an event.
struct HeldBackCase {
    const char* name;
    std::vector<const char*> profile;
    std::function<void(FM&)> call;
    const char* message;
};

void PrintTo(const HeldBackCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldBackAdData : public ::testing::TestWithParam<HeldBackCase> {};

// The log is cleared just before the call, so the reason found in it comes from this call and not
// from the start-up.
TEST_P(HeldBackAdData, SendsNothingAndSaysWhy) {
    ReadyRun r(GetParam().profile);
    r.markNow();
    GetParam().call(r.fm());
    EXPECT_TRUE(r.sent().empty());
    EXPECT_TRUE(r.log.contains(std::string("Quorvex: ") + GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldBackAdData,
    ::testing::Values(
        HeldBackCase{"MaxSimpleBannerPaid",
                     {},
                     [](FM& fm) {
                         // The ad data is complete here, so the format alone is what holds the
                         // event back.
                         fm.logMaxAdData(FM::AdStatus::AdPaid, FM::AdFormats::Banner, "Home",
                                         &kMaxAd);
                     },
                     "Not logging BannerAd Data to FB"},
        HeldBackCase{"MaxSimpleBannerRequest",
                     {},
                     [](FM& fm) {
                         // A banner request is refused for its format too, although an
                         // interstitial request goes out with the same default settings.
                         fm.logMaxAdData(FM::AdStatus::AdRequest, FM::AdFormats::Banner, "",
                                         nullptr);
                     },
                     "Not logging BannerAd Data to FB"},
        HeldBackCase{"MaxRequestsSwitchedOffRemotely",
                     {"remoteConfig.values.LogAdRequests=false"},
                     [](FM& fm) {
                         // Apart from the remote switch, requests without ad data are normal and
                         // are sent, as the MaxRequest case shows.
                         fm.logMaxAdData(FM::AdStatus::AdRequest, FM::AdFormats::RewardedVideo, "",
                                         nullptr);
                     },
                     "Not logging ADREQUESTS to FB"},
        HeldBackCase{"MaxClickWithoutData",
                     {},
                     [](FM& fm) {
                         // Only a request may come without ad data. For a click the missing ad is
                         // reported as a fault in the integration, and nothing is sent with blanks
                         // in its place.
                         fm.logMaxAdData(FM::AdStatus::AdClick, FM::AdFormats::Interestitial,
                                         "LevelComplete", nullptr);
                     },
                     "Critical Issue Found, Max Data is Null and AdStatus is no Requesting. "
                     "Check Integration."},
        HeldBackCase{"AdmobPaidWithoutValue",
                     {},
                     [](FM& fm) {
                         // For AdMob the missing value matters when the ad is paid; a click or a
                         // request without one is sent.
                         fm.logAdmobData(FM::AdStatus::AdPaid, FM::AdFormats::OpenAd, "Start",
                                         nullptr);
                     },
                     "Critical Issue Found, Admob Data is Null"},
        HeldBackCase{"CustomEventsSwitchedOff",
                     {"remoteConfig.values.SDKEnableFirebaseLogs=false"},
                     [](FM& fm) { fm.logEvent("RetryInternetCheck"); },
                     "Firebase Custom Logs are Disabled. No Custom event will be logged."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticsEvents, BannerDataOfMaxIsSentOnceSwitchedOnRemotely) {
    // The same format is held back by default, so this setting is what lets the event through.
    ReadyRun r({"remoteConfig.values.LogBannerAdData=true"});
    r.markNow();
    r.fm().logMaxAdData(FM::AdStatus::AdClick, FM::AdFormats::Banner, "Home", &kMaxAd);
    ASSERT_EQ(r.sent().size(), 1u);
    EXPECT_TRUE(r.log.contains("Quorvex: Max Ad Data Log Successful"));
}

TEST(AnalyticsEvents, OneTextParameterOrNoneWhenTheValueIsEmpty) {
    ReadyRun r;
    r.markNow();
    // An empty value does not stop the event: it is sent without the parameter.
    r.fm().logEventWithStringValueParameter("SDKInfo", "Version", "");
    r.fm().logEventWithStringValueParameter("SDKInfo", "Version", "Quorvexa_2_9.1");
    r.fm().logEventWithIntValueParameter("SDKStartTime", "Seconds", 4);
    auto sent = r.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].parameters.empty());
    EXPECT_EQ(sent[1].parameters, (std::vector{t("Version", "Quorvexa_2_9.1")}));
    EXPECT_EQ(sent[2].parameters, (std::vector{i("Seconds", 4)}));
    // Two of the three events carried a parameter, and only those two write this line.
    EXPECT_EQ(r.log.count("FBEvent Loged Parameterized: "), 2u);
    EXPECT_TRUE(
        r.log.contains("Quorvex: FBEvent Loged Parameterized: SDKInfo Version Quorvexa_2_9.1"));
    EXPECT_TRUE(r.log.contains("Quorvex: FBEvent Loged Parameterized: SDKStartTime Seconds 4"));
}

TEST(AnalyticsEvents, ProgressionIsRememberedEvenWhileAnalyticsIsOff) {
    ReadyRun r({"remoteConfig.values.SDKEnableFirebaseLogs=false"});
    r.markNow();
    // The progression is logged and stored although the switch for custom events is off, so Boss
    // level 7 becomes the current context without an event being sent.
    r.fm().logLevelProgression(FM::LevelStatus::LevelFailed, FM::LevelType::Boss, 7,
                               FM::LevelFailReason::OutOfHealth);
    EXPECT_TRUE(r.log.contains("Quorvex: ProgressionEvent::LevelFailed:Boss:7: OutOfHealth"));
    EXPECT_TRUE(r.sent().empty());

    // Setting the field takes effect at once, without a new start, so the context stored while it
    // was off can be seen in the next event.
    r.hub.enableFirebaseLogs = true;
    r.fm().logPowerUpUsage(FM::PowerUpNames::PowerUp10, "Shield");
    r.fm().logLevelProgression(FM::LevelStatus::LevelComplete, FM::LevelType::Classic, 8,
                               FM::LevelFailReason::NotApplicable);
    auto sent = r.sent();
    ASSERT_EQ(sent.size(), 2u);
    // The power-up names no level itself and takes Boss 7 from the call that was held back. The
    // later progression to Classic 8 does not change it, because it comes after.
    EXPECT_EQ(sent[0].name, "PowerUpUsed");
    EXPECT_EQ(sent[0].parameters,
              (std::vector{t("LevelType", "Boss"), i("LevelNo", 7),
                           t("StandardPowerUpName", "PowerUp10"), t("GamePowerUpName", "Shield")}));
    EXPECT_EQ(sent[1].name, "LevelComplete");
    // A completed level carries a fail reason as well, "NotApplicable", so the parameter is there
    // for both outcomes.
    EXPECT_EQ(sent[1].parameters, (std::vector{t("LevelType", "Classic"), i("LevelNo", 8),
                                               t("LevelFailReason", "NotApplicable")}));
}

TEST(AnalyticsEvents, PowerUpBeforeAnyProgressionCarriesTheEmptyContext) {
    ReadyRun r;
    r.markNow();
    r.fm().logPowerUpUsage(FM::PowerUpNames::PowerUp3, "Shield");
    EXPECT_TRUE(
        r.log.contains("Quorvex: PowerUp Used::: PowerUp3:::ShieldLevelNo:-1LevelType:Default"));
    ASSERT_EQ(r.sent().size(), 1u);
    // Until the first progression the context is "Default" and -1. The type comes before the
    // number here, while the ad data has the number first.
    EXPECT_EQ(r.sent()[0].parameters[0], t("LevelType", "Default"));
    EXPECT_EQ(r.sent()[0].parameters[1], i("LevelNo", -1));
}

TEST(AnalyticsEvents, ValuesOutsideAnEnumerationAreWrittenAsDigits) {
    EXPECT_EQ(FM::name(static_cast<FM::AdFormats>(9)), "9");
    EXPECT_EQ(FM::name(static_cast<FM::LevelStatus>(-1)), "-1");
    // The number in the name is not the enumeration's value: PowerUp10 has its name, but the value
    // 10 has none and is written as digits.
    EXPECT_EQ(FM::name(FM::PowerUpNames::PowerUp10), "PowerUp10");
    EXPECT_EQ(FM::name(static_cast<FM::PowerUpNames>(10)), "10");
}

TEST(AnalyticsEvents, MaxImpressionIsSentWhileCustomEventsAreOffButNotBeforeReady) {
    {
        // The splash has been loaded and a single frame run, so the service is not ready yet and
        // the impression is dropped. The block ends this run before the next one is started.
        FirebaseTestRun early;
        early.loadSplash();
        early.frames(1);
        early.firebase().logMaxAdImpression(kMaxAd);
        EXPECT_TRUE(early.events().empty());
    }
    // The switch that silences custom events does not apply to the ad impression, so one event is
    // still expected.
    ReadyRun r({"remoteConfig.values.SDKEnableFirebaseLogs=false"});
    r.markNow();
    r.fm().logMaxAdImpression(kMaxAd);
    auto sent = r.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "ad_impression");
    // The ad network fills both ad_platform and ad_source, and ad_format is the ad's own "MREC",
    // not a name from the enumeration.
    EXPECT_EQ(sent[0].parameters,
              (std::vector{t("ad_platform", "AppLovin"), t("ad_source", "AppLovin"),
                           t("ad_unit_name", "max-unit-7"), t("ad_format", "MREC"),
                           d("value", 0.0015), t("currency", "USD")}));
}

TEST(AnalyticsEvents, FirstSessionImpressionsOnlyInTheFirstSession) {
    // A null event means that nothing may be sent for that format. Banner and medium rectangle
    // share one event.
    struct Case {
        FM::AdFormats format;
        const char* event; // in the first session; none for rewarded interstitials
    } cases[] = {{FM::AdFormats::Banner, "D0_Banner_Imp"},
                 {FM::AdFormats::MedRect, "D0_Banner_Imp"},
                 {FM::AdFormats::Interestitial, "D0_Inter_Imp"},
                 {FM::AdFormats::RewardedVideo, "D0_RV_Imp"},
                 {FM::AdFormats::OpenAd, "D0_OpenAd_Imp"},
                 {FM::AdFormats::RewardedInterestitial, nullptr}};
    ReadyRun r;
    for (const Case& c : cases) {
        SCOPED_TRACE(FM::name(c.format));
        // Marking again for each format keeps the events of the formats before it out of the
        // comparison.
        r.markNow();
        r.fm().logFirstSessionImpression(c.format);
        std::vector<std::string> names;
        for (const AnalyticsEvent& e : r.sent())
            names.push_back(e.name);
        EXPECT_EQ(names, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
    // The session number is read at each call, so changing it on the running hub is enough: from
    // here on none of the six formats sends anything.
    r.hub.SDKsessionNumber = 2;
    r.markNow();
    for (const Case& c : cases)
        r.fm().logFirstSessionImpression(c.format);
    EXPECT_TRUE(r.sent().empty());
}

TEST(AnalyticsEvents, EveryEventIsOneJsonLineOfTheDataDirectory) {
    // The run lives in the inner block and is gone before its file is read, so everything it wrote
    // is on disk by then.
    TempDataDir dir("events");
    {
        FirebaseTestRun run(dir.path);
        run.start();
        FM& fm = run.firebase();
        // The quotes and the line break must be escaped in the file. A raw line break would split
        // the event in two, and neither half would parse.
        fm.logAdmobData(FM::AdStatus::AdPaid, FM::AdFormats::Interestitial, "Quote \"me\"\n",
                        &kAdmobPaid);
        fm.logEvent("GoodRatingGiven");
    }
    std::ifstream in(dir.path / AnalyticsStandIn::FileName);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a bad line comes back as discarded, so the assertion can
        // show the line itself.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        lines.push_back(j);
    }
    // The start-up may have written events of its own, so the two sent above are looked up from
    // the end.
    ASSERT_GE(lines.size(), 2u);
    const nlohmann::json& paid = lines[lines.size() - 2];
    EXPECT_EQ(paid["name"], "AdPaid");
    // The first 19 characters are the date and time down to the second, as in 2000-01-31T12:00:00.
    // What follows them is cut off and a "Z" added to get the form the parser is given.
    EXPECT_TRUE(parseIsoTime(paid["time"].get<std::string>().substr(0, 19) + "Z")) << paid["time"];
    std::vector<std::string> types;
    for (auto& p : paid["parameters"])
        types.push_back(p["type"]);
    // The seventh parameter, the revenue, is a decimal because the ad was paid; without a value it
    // would be the text "N.A".
    EXPECT_EQ(types, (std::vector<std::string>{"text", "integer", "text", "text", "text", "text",
                                               "decimal", "integer", "text", "text"}));
    EXPECT_EQ(paid["parameters"][0]["value"], "Quote \"me\"\n");
    // The number must come back from the file exactly, so it has to be written with enough digits.
    EXPECT_EQ(paid["parameters"][6]["value"].get<double>(), 0.001500000013038516);
    EXPECT_EQ(lines.back()["name"], "GoodRatingGiven");
    EXPECT_TRUE(lines.back()["parameters"].empty());
}

// ---- Revenue trackers --------------------------------------------------------------

namespace {
// Reduces the records to their operations, so a test can compare what happened and in which order
// without the other fields.
std::vector<std::string> ops(const std::vector<nlohmann::ordered_json>& records) {
    std::vector<std::string> out;
    for (auto& r : records)
        out.push_back(r["op"]);
    return out;
}
} // namespace

TEST(RevenueTracking, AttributionStartsWithTheConfiguredKeyAndNeverShowsIt) {
    TempDataDir dir("attribution");
    LogCapture log;
    FirebaseTestRun run(dir.path);
    run.profile("remoteConfig.values.SDKEnableOpenAds=false"); // no start-up ad revenue
    // The key must be in the settings before the splash is loaded. Its text is unusual enough to
    // be searched for in the log and the file below.
    ServiceSettings::get().set("AppsFlyerDevKey", "dev-key-s3cr3t");
    Quorvex& hub = run.loadSplash();
    Quorvex_AppsFlyer* tracker = Quorvex_AppsFlyer::Instance();
    run.frames(1);
    // The early revenue is dropped and not kept for later: the list of operations below has no
    // adRevenue in it.
    tracker->trackMaxRevenue(kMaxAd); // before remote configuration has initialised it
    EXPECT_TRUE(log.contains("Quorvex: Either AppsFlyer SDK is not Inited or AppsFlyer Quorvex "
                             "Obj is Not Placed in Scene"));
    run.advance(4);
    ASSERT_FALSE(hub.isTestModeEnabled);
    // The whole list is compared, so an extra, missing or misplaced step fails the test.
    EXPECT_EQ(ops(run.attribution()),
              (std::vector<std::string>{"debug", "init", "start", "adRevenueStart",
                                        "adRevenueDebug", "uninstallToken"}));
    EXPECT_EQ(run.attribution()[1]["appId"], "id0000000000");
    // The record says only that a key was given, which shows that it arrived without writing it
    // down.
    EXPECT_EQ(run.attribution()[1]["devKey"], "given");
    EXPECT_TRUE(log.contains("Quorvex: AppsFlyerOnRequestResponse status code 200"));

    tracker->trackMaxRevenue(kMaxAd);
    tracker->trackAdmobRevenue(kAdmobPaid);
    EXPECT_TRUE(log.contains("Quorvex: START.......AF,Rev,0.0015"));
    // The two calls above added one record each, so Max is the last but one and AdMob the last.
    const auto& max = run.attribution()[run.attribution().size() - 2];
    EXPECT_EQ(max["monetizationNetwork"], "AppLovin");
    EXPECT_EQ(max["mediationNetwork"], "Max");
    EXPECT_EQ(max["extra"],
              (nlohmann::ordered_json{{"ad_type", "MREC"}, {"ad_unit", "max-unit-7"}}));
    const auto& admob = run.attribution().back();
    EXPECT_EQ(admob["monetizationNetwork"], "Admob");
    EXPECT_EQ(admob["mediationNetwork"], "Admob");
    // The same single-precision value as in the analytics event, so both services are told the
    // same revenue.
    EXPECT_EQ(admob["revenue"].get<double>(), 0.001500000013038516);
    EXPECT_EQ(admob["currency"], "EUR");

    // The capture began before the run, so this covers the start-up, where the key is used.
    for (const LogEntry& e : log.sink().entries())
        EXPECT_EQ(e.text.find("dev-key-s3cr3t"), std::string::npos) << e.text;
    // The run is still alive here, so the records must reach the file as they are made and not
    // only when the run ends.
    std::ifstream in(dir.path / AttributionStandIn::FileName);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    // Finding a record first shows that the file was written and read; in an empty file the
    // missing key would prove nothing.
    EXPECT_NE(file.find("\"op\":\"adRevenue\""), std::string::npos);
    EXPECT_EQ(file.find("dev-key-s3cr3t"), std::string::npos);
}

TEST(RevenueTracking, WithoutTheServiceTheTokenIsNotSubscribed) {
    FirebaseTestRun run;
    ServiceSettings::get().set("AppsFlyerDevKey", "dev-key");
    // The setting has to be made before start(), which is when the dependencies are checked.
    run.profile("remoteConfig.dependencies=UnavailableInvalid");
    run.start();
    run.advance(1);
    std::vector<std::string> seen = ops(run.attribution());
    // Attribution does not depend on Firebase: it starts once as usual, and only the uninstall
    // token is left out.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "start"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "uninstallToken"), 0);
}

TEST(RevenueTracking, ATrackerOutsideTheSceneNeverInitialises) {
    LogCapture log;
    FirebaseTestRun run;
    run.loadSplash();
    // The tracker is removed after the splash has created it but before time moves on to the point
    // where it would be initialised.
    run.engine.destroy(*run.engine.find("Quorvex_AppsFlyer"));
    run.advance(4);
    EXPECT_TRUE(log.contains("Quorvex: AppsFlyer Obj is Not Added to Scene."));
    EXPECT_TRUE(run.attribution().empty());
    // A call on the tracker after its object has left the scene must do no harm and leave no
    // record.
    Quorvex_AppsFlyer::Instance()->trackAdmobRevenue(kAdmobPaid);
    EXPECT_TRUE(run.attribution().empty());
}
