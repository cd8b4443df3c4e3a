#include "FirebaseTestRun.h"

#include <fstream>
#include <set>

using namespace gyrix;
using namespace gyrix::testing;
using FM = FirebaseManager;

namespace {

// Every event the hub and the game send, made by the code that sends them,
// over every value of the enumerations; the ad events with the longest
// placeholder the game uses and the shipped ad units.
void sendTheWholeCatalogue(FirebaseTestRun& run) {
    FM& fm = run.firebase();
    Quorvex& hub = *Quorvex::Instance();
    const std::string placeholder = "New powerfull gyrix Instantiate";
    // The loops count from 0 to the enumerator named as the bound, so they rely on values without
    // gaps and on that enumerator being the last. One added behind it is covered only once the
    // bound moves. Fail reasons are combined with every status, not just with a failed level.
    for (int status = 0; status <= int(FM::LevelStatus::LevelSkip); ++status)
        for (int type = 0; type <= int(FM::LevelType::Mode3); ++type)
            for (int reason = 0; reason <= int(FM::LevelFailReason::OutOfHealth); ++reason)
                fm.logLevelProgression(FM::LevelStatus(status), FM::LevelType(type), 25,
                                       FM::LevelFailReason(reason));
    for (int powerUp = 0; powerUp <= int(FM::PowerUpNames::PowerUp10); ++powerUp)
        fm.logPowerUpUsage(FM::PowerUpNames(powerUp), placeholder);
    // Both ad values outlive the loops below, which pass their addresses to the logging calls.
    const MaxAdInfo max{hub.ApplovoinRewardedVideoUnitID, "REWARDED", "AppLovin", 0.0015};
    const AdmobAdValue admob{1500, "USD"};
    for (int status = 0; status <= int(FM::AdStatus::AdPaid); ++status)
        for (int format = 0; format <= int(FM::AdFormats::RewardedInterestitial); ++format) {
            fm.logMaxAdData(FM::AdStatus(status), FM::AdFormats(format), placeholder, &max);
            fm.logAdmobData(FM::AdStatus(status), FM::AdFormats(format), placeholder, &admob);
            fm.logFirstSessionImpression(FM::AdFormats(format));
        }
    fm.logMaxAdImpression(max);
    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false); // "SDKInfo"
    hub.logEventWithIntValueParameter("SDKStartTime", "Seconds", 7);
    for (const char* simple : {"NoInternetConnection", "AppQuitNoInternet", "RetryInternetCheck",
                               "inAppReviewDialogShown", "inAppReviewDialogFailed",
                               "UserRatedInGame", "GoodRatingGiven", "BadRatingGiven"})
        hub.logEvent(simple);
}

// The analytics service takes every event of the catalogue as it is sent:
// no name, parameter or value breaks its collection limits.
TEST(AnalyticsCatalogue, TheServiceKeepsEveryEventAsSent) {
    TempDataDir dir("catalogue");
    // Declared outside the block, so it also records what is logged while the run shuts down.
    LogCapture log;
    {
        // The block limits the life of the run: it is destroyed before the file is opened for
        // reading.
        FirebaseTestRun run(dir.path);
        run.profile("remoteConfig.values.LogBannerAdData=true");
        run.start();
        sendTheWholeCatalogue(run);
    }
    std::set<std::string> names;
    std::ifstream in(dir.path / AnalyticsStandIn::FileName);
    // The file holds one JSON object per line, so each line is parsed alone and can be quoted
    // whole when a check fails.
    for (std::string line; std::getline(in, line);) {
        nlohmann::json event = nlohmann::json::parse(line);
        // The set folds repeats together, so the many combinations of status, type and format
        // shrink to their distinct names.
        names.insert(event["name"].get<std::string>());
        // A parameter called firebase_error marks an event that broke a collection limit, so
        // finding one fails the test even if the event was stored.
        for (const nlohmann::json& p : event["parameters"])
            EXPECT_NE(p["name"], "firebase_error") << line;
    }
    // Compares for equality, so a name that is missing and a name that nobody listed both fail.
    EXPECT_EQ(names, (std::set<std::string>{"LevelStart",
                                            "LevelFailed",
                                            "LevelComplete",
                                            "LevelSkip",
                                            "PowerUpUsed",
                                            "AdRequest",
                                            "AdClick",
                                            "AdPaid",
                                            "ad_impression",
                                            "D0_Banner_Imp",
                                            "D0_Inter_Imp",
                                            "D0_RV_Imp",
                                            "D0_OpenAd_Imp",
                                            "SDKInfo",
                                            "SDKStartTime",
                                            "NoInternetConnection",
                                            "AppQuitNoInternet",
                                            "RetryInternetCheck",
                                            "inAppReviewDialogShown",
                                            "inAppReviewDialogFailed",
                                            "UserRatedInGame",
                                            "GoodRatingGiven",
                                            "BadRatingGiven"}));
    // The log must be free of analytics messages too, which covers trouble that leaves no trace in
    // the file.
    EXPECT_EQ(log.sink().count("Analytics: "), 0u);
}

} // namespace
