/*
 * Takes the hub from the splash scene through ad initialisation to the launch of the review sheet,
 * and compares the answers given to the caller, the log, the analytics events and the records of
 * the review service. ReviewRun performs the start in its required order, with the service's
 * behaviour chosen by profile assignments. The table cases then request launches one after
 * another, while the two separate tests cover overlapping requests and the sheet's effect on app
 * open ads.
 */
#include "CaseName.h"
#include "FirebaseTestRun.h"
#include "hub/GooglePlayReviewManager.h"
#include "sdk/ReviewSheet.h"
#include "sdk/ReviewStandIn.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The same line is expected after a failed load and after a flow that was already used, so the log
// alone does not tell these two apart.
constexpr const char* Refused = "Quorvex: inAppReviewDialog: Review Manager is Null or "
                                "_playReviewInfo is Null because it has Failed or Shown once.";

// A run past remote configuration, with the profile's review service, up to
// the hub's ad initialisation (which prepares the review flow).
struct ReviewRun {
    FirebaseTestRun run;
    // Declared after run, so capturing starts once the run exists but before the constructor body
    // starts the hub, and lines from the start are counted too. Destruction goes in reverse,
    // ending the capture first.
    LogCapture log;
    Quorvex* hub = nullptr;

    explicit ReviewRun(const std::vector<std::string>& profile = {}) {
        // Must precede start(), which fetches and applies the remote values: a remote value
        // assigned later would miss that fetch.
        for (const std::string& assignment : profile)
            run.profile(assignment.c_str());
        hub = &run.start();
        hub->initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        run.advance(1); // the flow is prepared
    }
    GooglePlayReviewManager& review() { return *GooglePlayReviewManager::Instance(); }
    const std::vector<nlohmann::ordered_json>& records() {
        return dynamic_cast<ReviewStandIn&>(ReviewSdk::get()).records();
    }
    // Each record must have an "op" key, since operator[] on a const JSON object requires the key
    // to exist.
    size_t recorded(std::string_view op) {
        return size_t(std::count_if(records().begin(), records().end(),
                                    [op](const auto& r) { return r["op"] == op; }));
    }
    // Drops the other events of the run and keeps the order in which the review events were sent.
    std::vector<std::string> reviewEvents() {
        std::vector<std::string> names;
        for (const std::string& name : run.eventNames())
            if (name.starts_with("inAppReview")) names.push_back(name);
        return names;
    }
};

struct ReviewCase {
    const char* name;
    std::vector<std::string> profile;
    // Its length also sets how many requests are made: {true, false} asks twice.
    std::vector<bool> answers;      // of successive launch requests, 5 s apart
    std::vector<std::string> lines; // each logged exactly once
    std::vector<std::string> events;
    size_t clients, launches; // what the review service received
};

void PrintTo(const ReviewCase& c, std::ostream* os) {
    *os << c.name;
}

class InAppReview : public ::testing::TestWithParam<ReviewCase> {};

} // namespace

TEST_P(InAppReview, LogsAnswersAndReportsAsItsServiceAnswers) {
    const ReviewCase& c = GetParam();
    ReviewRun r(c.profile);
    std::vector<bool> answers;
    for (size_t i = 0; i < c.answers.size(); ++i) {
        answers.push_back(r.review().ShowRateUsDialog());
        // Five seconds let a launch finish before the next request, so the second answer in
        // OneLaunchPerRun is false because the flow is used up, not because a launch is still
        // waiting.
        r.run.advance(5);
    }
    EXPECT_EQ(answers, c.answers);
    for (const std::string& line : c.lines)
        EXPECT_EQ(r.log.count(line), 1u) << line;
    EXPECT_EQ(r.reviewEvents(), c.events);
    EXPECT_EQ(r.recorded("createClient"), c.clients);
    EXPECT_EQ(r.recorded("launch"), c.launches);
}

// The load error case needs only one request: the preparation in ReviewRun has already failed,
// which leaves one client and no launch. With the feature disabled remotely, not even a client is
// created.
INSTANTIATE_TEST_SUITE_P(
    Cases, InAppReview,
    ::testing::Values(
        ReviewCase{"ALoadErrorRefusesTheLaunch",
                   {"review.requestError=NetworkError"},
                   {false},
                   {"Quorvex: inAppReviewDialog Error While Loading.: NetworkError", Refused},
                   {},
                   1,
                   0},
        ReviewCase{"OneLaunchPerRun",
                   {},
                   {true, false},
                   {"Quorvex: inAppReviewDialog: Tyring to launch Review Dialog.",
                    "Quorvex: inAppReviewDialog Showing", Refused},
                   {"inAppReviewDialogShown"},
                   1,
                   1},
        // A failed launch also uses up the run's one flow.
        ReviewCase{
            "ALaunchErrorIsReportedAndEndsTheFlow",
            {"review.launchError=ServiceUnavailable"},
            {true, false},
            {"Quorvex: inAppReviewDialog Error While Showing..: ServiceUnavailable", Refused},
            {"inAppReviewDialogFailed"},
            1,
            1},
        // Remote configuration overrides the scene's true.
        ReviewCase{"DisabledRemotelyNeitherLoadsNorLaunches",
                   {"remoteConfig.values.SDKEnableInAppReview=false"},
                   {false},
                   {"Quorvex: Cannot Show inApp Review its Disabled."},
                   {},
                   0,
                   0}),
    test::PrintedName());

// No time passes between the two requests, so the first launch is still pending when the second is
// refused. The later advance must then yield one launch, not two.
TEST(InAppReviewLaunch, ASecondRequestWhileTheFirstWaitsIsRefused) {
    ReviewRun r;
    EXPECT_TRUE(r.review().ShowRateUsDialog());
    EXPECT_FALSE(r.review().ShowRateUsDialog());
    r.run.advance(5);
    EXPECT_EQ(r.recorded("launch"), 1u);
    EXPECT_EQ(r.log.count("Quorvex: inAppReviewDialog Showing"), 1u);
    EXPECT_EQ(r.reviewEvents(), std::vector<std::string>{"inAppReviewDialogShown"});
}

// The sheet takes the focus away and gives it back when it closes; the pause
// raised when the launch answered must still hold then, and lift 15 s after.
TEST(InAppReviewLaunch, AShownSheetHoldsBackTheAppOpenAdOnTheReturn) {
    // Counted from the request, the launch answers at about 0.5 s and the sheet closes at about
    // 3.5 s. The checks at 1 s and 4 s therefore fall while it is open and after it has closed.
    ReviewRun r({"review.launchSeconds=0.5", "review.sheetSeconds=3"});
    r.hub->openReviewDialogByGoogle(); // through the hub's next frame
    r.run.advance(1);
    EXPECT_TRUE(r.review().engine().context<ReviewSheet>().shown());
    EXPECT_TRUE(r.log.contains("Quorvex: The App is in Bckground"));
    EXPECT_FALSE(r.log.contains("Quorvex: The App is No Longer in Bckground"));

    r.run.advance(3); // the viewer closes the sheet
    EXPECT_FALSE(r.review().engine().context<ReviewSheet>().shown());
    EXPECT_EQ(r.log.count("Quorvex: The App is No Longer in Bckground"), 1u);
    // The return of focus did reach the open ad logic, which refused because the pause was still
    // in force.
    EXPECT_EQ(r.log.count("Quorvex: Cannot Show Open Ads because they are Temporarily Disabled."),
              1u);
    EXPECT_FALSE(r.log.contains("Quorvex: Show OpenAds on State Changed."));
    EXPECT_EQ(r.recorded("sheetShown"), 1u);
    EXPECT_EQ(r.recorded("sheetClosed"), 1u);

    // This brings the time to about 16 s, just past the lift at 0.5 + 15 = 15.5 s.
    r.run.advance(12); // 15 s after the launch answered
    EXPECT_FALSE(r.hub->isOpenAdsPaused());
    // A second loss and return of focus, now without a pause, gets as far as showing the ad. This
    // shows that the pause was what held it back before.
    r.run.engine.setFocus(false);
    r.run.engine.setFocus(true);
    r.run.frames(1);
    EXPECT_EQ(r.log.count("Quorvex: Show OpenAds on State Changed."), 1u);
}
