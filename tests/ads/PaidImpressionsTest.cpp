/*
 * Raises paid-impression events on the fake ad networks and checks what is recorded for them:
 * first-run event names in the engine, revenue texts in the log. A PaidCase carries a lambda that
 * makes one impression happen, and the parameterised test runs it twice per case and session, then
 * counts the event names. The stored session number has to be set before start(), which reads it.
 * The last test compares how two formats write the same amount.
 */
#include "AdsTestRun.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// A paid impression of one format, raised on its network.
struct PaidCase {
    const char* name;
    const char* firstRunEvent; // nullptr: the format has none
    std::function<void(AdsTestRun&, Quorvex&)> pay;
};
void PrintTo(const PaidCase& c, std::ostream* os) {
    *os << c.name;
}

class PaidImpression : public ::testing::TestWithParam<std::tuple<PaidCase, int>> {};

MaxAdInfo maxInfo(const char* unit) {
    return {unit, "INTER", "AppLovin", 0.0015};
}

} // namespace

// Every paid impression of the first run carries its first-run event; from
// the second run on, none does.
TEST_P(PaidImpression, LogsTheFirstRunEventOnlyInTheFirstRun) {
    const auto& [c, session] = GetParam();
    AdsTestRun ads;
    // The store holds the number of sessions already begun and start() adds one: 0 becomes session
    // 1, 1 becomes session 2. The assertion after start() stops the test if that no longer holds.
    ads.run.engine.store().setInt("SDKsessionNumber", session - 1);
    Quorvex& hub = ads.start();
    ASSERT_EQ(hub.SDKsessionNumber, session);
    c.pay(ads, hub);
    c.pay(ads, hub);
    // Two impressions must give two events, so an event logged once per run fails as well. Session
    // 1 with "D0_RV_Imp" expects 2; session 2, or a format with a null name, expects 0.
    size_t expected = c.firstRunEvent && session == 1 ? 2 : 0;
    for (const char* event : {"D0_Inter_Imp", "D0_RV_Imp", "D0_Banner_Imp"}) {
        auto names = ads.run.eventNames();
        size_t n = size_t(std::count(names.begin(), names.end(), event));
        // The null test has to come first, since a std::string cannot be compared with a null
        // pointer. The other two names must stay at 0, which catches an impression logged under
        // another format's event.
        EXPECT_EQ(n, c.firstRunEvent && std::string(event) == c.firstRunEvent ? expected : 0)
            << event;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PaidImpression,
    ::testing::Combine(
        ::testing::Values(PaidCase{"MaxInterstitial", "D0_Inter_Imp",
                                   [](AdsTestRun& ads, Quorvex&) {
                                       ads.max.interstitial.OnAdRevenuePaidEvent.raise(
                                           "fake-max-interstitial-unit",
                                           maxInfo("fake-max-interstitial-unit"));
                                   }},
                          PaidCase{"MaxRewardedVideo", "D0_RV_Imp",
                                   [](AdsTestRun& ads, Quorvex&) {
                                       ads.max.rewarded.OnAdRevenuePaidEvent.raise(
                                           "fake-max-rewarded-unit",
                                           maxInfo("fake-max-rewarded-unit"));
                                   }},
                          PaidCase{"MaxBigBanner", "D0_Banner_Imp",
                                   [](AdsTestRun& ads, Quorvex&) {
                                       ads.max.mrec.OnAdRevenuePaidEvent.raise(
                                           "fake-max-mrec-unit", maxInfo("fake-max-mrec-unit"));
                                   }},
                          PaidCase{"AdmobBanner", "D0_Banner_Imp",
                                   [](AdsTestRun&, Quorvex&) {
                                       AdmobBanners::Instance()->onBannerAdPaid({1500, "USD"});
                                   }},
                          PaidCase{"AdmobRewardedInterstitial", nullptr,
                                   [](AdsTestRun& ads, Quorvex& hub) {
                                       // This format needs an ad before it can be paid: enable,
                                       // let a frame pass, load, then fill the request to get the
                                       // ad that raises OnAdPaid. The second payment goes through
                                       // all of it again.
                                       hub.enabelRVInterAds();
                                       ads.run.frames(1);
                                       AdmobRVInter::Instance()->loadAdmobRVInter();
                                       ads.admob.fillRVInter()->OnAdPaid({1500, "USD"});
                                   }}),
        ::testing::Values(1, 2)),
    [](const auto& info) {
        // Gives names such as "MaxBigBannerSession2". GoogleTest accepts only letters, digits and
        // underscores here, so a case name may hold no spaces.
        return std::string(std::get<0>(info.param).name) + "Session" +
               std::to_string(std::get<1>(info.param));
    });

TEST(PaidImpressionLogs, RevenueIsLoggedInEachFormatsOwnUnits) {
    AdsTestRun ads;
    Quorvex& hub = ads.start();
    AdmobBanners::Instance()->onBannerAdPaid({1500, "USD"});
    // The same 1500 is written as 0.0015 for the banner, divided by a million, and as plain 1500
    // for the rewarded interstitial below.
    EXPECT_TRUE(ads.log.contains("Quorvex: onBannerAdPaid 0.0015 USD"));
    hub.enabelRVInterAds();
    ads.run.frames(1);
    AdmobRVInter::Instance()->loadAdmobRVInter();
    ads.admob.fillRVInter()->OnAdPaid({1500, "USD"});
    EXPECT_TRUE(ads.log.contains("Quorvex: Rewarded interstitial ad paid 1500 USD."));
}
