#include "CaseName.h"
#include "QuorvexTestRun.h"
#include "TempDir.h"
#include "sdk/AppUpdateStandIn.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The hub with consent held back, its first frame done, the update check on
// as remote configuration would set it, and the profile's update service.
struct UpdateRun {
    // The members are built in this order: the held consent and the log capture are in place
    // before the initialiser of hub loads the splash scene.
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent;
    LogCapture log;
    Quorvex& hub = run.loadSplash();

    // The assignments are made before initialise(), which starts the check that uses them. The
    // switch is set after the first frame and also before initialise(), where it is needed.
    explicit UpdateRun(const std::vector<std::string>& profile, bool enabled = true) {
        for (const std::string& assignment : profile)
            run.profile(assignment.c_str());
        run.frames(1);
        hub.EnableForceUpdate = enabled;
    }
    void initialise() {
        hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    }
    // Frames until the line is logged; false if it is not within `seconds`.
    bool advanceUntilLogged(std::string_view line, float seconds) {
        // Time is counted at 60 frames a second, so 2 seconds allow 120 frames. Stepping one frame
        // at a time stops right where the line appears, so that later waits are measured from that
        // moment.
        for (int frame = 0; frame < int(seconds * 60) && !log.contains(line); ++frame)
            run.frames(1);
        return log.contains(line);
    }
    // A trip out of the app and back; true when the hub asked for an app-open ad.
    bool returnAsksForAnOpenAd() {
        // The log keeps earlier requests, so the count is compared before and after the trip. The
        // single frame lets the hub react to the regained focus.
        size_t before = log.count("Quorvex: Show OpenAds on State Changed.");
        run.engine.setFocus(false);
        run.engine.setFocus(true);
        run.frames(1);
        return log.count("Quorvex: Show OpenAds on State Changed.") > before;
    }
    const std::vector<nlohmann::ordered_json>& records() {
        // Casting to a reference throws if another service is installed, so a wrong set-up cannot
        // pass as an empty list of records.
        return dynamic_cast<AppUpdateStandIn&>(AppUpdateSdk::get()).records();
    }
    size_t recorded(std::string_view op) {
        // Counts the service's own records, which shows what was really asked of it and not just
        // what the hub logged.
        return size_t(std::count_if(records().begin(), records().end(),
                                    [op](const auto& r) { return r["op"] == op; }));
    }
};

constexpr const char* Finished = "Quorvex: App Update Finished.";

} // namespace

TEST(AppUpdate, DisabledSaysSoOnceAndCreatesNoClient) {
    UpdateRun r({}, false);
    r.initialise();
    // The second call checks that the message about the disabled update is not repeated.
    r.initialise();
    r.run.advance(5);
    EXPECT_EQ(r.log.count("Quorvex: App Update is Disabled."), 1u);
    EXPECT_EQ(r.recorded("createClient"), 0u);
    EXPECT_FALSE(r.log.contains("App Update Check"));
}

namespace {

// One row: the service's answers and the log lines they must and must not lead to. Lines are
// matched as parts of an entry, so a short text in absent rules out longer lines containing it.
struct UpdateCase {
    const char* name;
    std::vector<std::string> profile;
    std::vector<std::string> lines;  // each logged exactly once, in this order
    std::vector<std::string> absent; // never logged
};

void PrintTo(const UpdateCase& c, std::ostream* os) {
    *os << c.name;
}

class AppUpdateLines : public ::testing::TestWithParam<UpdateCase> {};

} // namespace

TEST_P(AppUpdateLines, FollowTheServicesAnswers) {
    const UpdateCase& c = GetParam();
    UpdateRun r(c.profile);
    r.initialise();
    r.run.advance(10);
    // Holds the log index of the last line found. If the lines stand at entries 4, 9 and 7, the
    // third fails because 7 is less than 9.
    size_t previous = 0;
    const auto& entries = r.log.sink().entries();
    for (const std::string& line : c.lines) {
        EXPECT_EQ(r.log.count(line), 1u) << line;
        auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e.text.find(line) != std::string::npos;
        });
        // A line that is missing gets the index one past the last entry; the count check above has
        // then already reported it.
        size_t index = size_t(at - entries.begin());
        EXPECT_GE(index, previous) << line << " comes too early";
        previous = index;
    }
    for (const std::string& line : c.absent)
        EXPECT_FALSE(r.log.contains(line)) << line;
    // Each case must keep the update from completing, by an error or an endless download, because
    // a completed update asks the app to quit.
    EXPECT_FALSE(r.run.engine.app().quitRequested()) << "no update was installed";
}

// A failed check ends the sequence before the start. A failed start does not: the request still
// counts as finished, and completing it then fails with NotDownloaded, because nothing was
// fetched. Without a staleness value the text after "Days:" stays empty, which leaves two spaces
// in the expected line.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppUpdateLines,
    ::testing::Values(
        UpdateCase{"NoStalenessLogsAnEmptyText",
                   {"appUpdate.available=true", "appUpdate.priority=2",
                    "appUpdate.completeError=InternalError"},
                   {"Quorvex: App Update Check is Successful.Starting Update Logic with Staneless "
                    "Days:  and Priroty: 2",
                    "Quorvex: App Update Started.", Finished,
                    "Quorvex: Update Failed with Error: InternalError"},
                   {"Start Failed"}},
        UpdateCase{"StalenessAndPriorityAreLogged",
                   {"appUpdate.available=true", "appUpdate.stalenessDays=12",
                    "appUpdate.priority=4", "appUpdate.completeError=NetworkError"},
                   {"Quorvex: App Update Check is Successful.Starting Update Logic with Staneless "
                    "Days: 12 and Priroty: 4",
                    "Quorvex: Update Failed with Error: NetworkError"},
                   {}},
        UpdateCase{"ACheckFailureEndsTheUpdate",
                   {"appUpdate.checkError=ServiceUnavailable"},
                   {"Quorvex: App Update Check Failed with Error: ServiceUnavailable"},
                   {"App Update Started.", "Temporary OpenAds Paused Enabled"}},
        UpdateCase{"AStartFailureIsLoggedWithItsCode",
                   {"appUpdate.available=true", "appUpdate.startError=NotAllowed"},
                   {"Quorvex: App Update Started.",
                    "Quorvex: App Update Start Failed with Error: NotAllowed", Finished,
                    "Quorvex: Update Failed with Error: NotDownloaded"},
                   {}},
        // Nothing gates the update on what the check found.
        UpdateCase{"AnUpdateNotOfferedIsStartedAllTheSame",
                   {"appUpdate.available=false"},
                   {"Quorvex: App Update Started.",
                    "Quorvex: App Update Start Failed with Error: NoUpdateAvailable", Finished,
                    "Quorvex: Update Failed with Error: NotDownloaded"},
                   {}},
        UpdateCase{"ADownloadThatNeverEndsNeverCompletes",
                   {"appUpdate.available=true", "appUpdate.startCompletes=false"},
                   {"Quorvex: App Update Started."},
                   {Finished, "Update Failed", "Temporary OpenAds Paused Disabled"}}),
    test::PrintedName());

TEST(AppUpdate, ACompletedUpdateEndsTheRunAsARestart) {
    test::TempDir dir("app-update-restart");
    UpdateRun r({"appUpdate.available=true"});
    // Set before initialise(), so that the service writes its records into the temporary directory
    // read below.
    r.run.engine.app().dataDir = dir.path();
    r.initialise();
    r.run.advance(5);

    EXPECT_TRUE(r.run.engine.app().quitRequested());
    // The restart is a quit request with no failure text, which sets it apart from a run that
    // ended in an error.
    EXPECT_EQ(r.run.engine.app().failure(), "") << "a restart is a clean end";
    EXPECT_TRUE(r.log.contains("the app restarts into the new version"));
    EXPECT_FALSE(r.log.contains("Update Failed"));
    std::ifstream file(dir.path() / AppUpdateStandIn::FileName);
    std::string line, last;
    // Reads to the end and keeps the last record, since completing the update must be the final
    // operation.
    while (std::getline(file, line))
        last = line;
    EXPECT_NE(last.find(R"("op":"completeUpdate","outcome":"restart")"), std::string::npos) << last;
}

TEST(AppUpdate, ASecondCheckInTheRunIsRefused) {
    UpdateRun r({"appUpdate.available=true", "appUpdate.completeError=InternalError"});
    r.initialise();
    // Asked for while the first check is still under way. The refusal must leave the first update
    // untouched, so one client, one start and one finish are expected.
    r.hub.startCheckingForAnUpdate();
    r.run.advance(10);
    EXPECT_EQ(r.log.count("Quorvex: App Update is already being checked in this run."), 1u);
    EXPECT_EQ(r.recorded("createClient"), 1u);
    EXPECT_EQ(r.recorded("startUpdate"), 1u);
    EXPECT_EQ(r.log.count(Finished), 1u);
}

// App-open ads stay held back from the start of the update until 15 s after
// its download request is done, whatever the outcome.
TEST(AppUpdate, PausesOpenAdsFromTheStartUntilFifteenSecondsAfterDone) {
    for (const char* outcome : {"", "NetworkError"}) {
        SCOPED_TRACE(std::string("start error '") + outcome + "'");
        // The download takes 6 seconds, which leaves time to test during it. The completion error
        // keeps the app from restarting, so the run can go on past the 15 seconds.
        UpdateRun r({"appUpdate.available=true", "appUpdate.startSeconds=6",
                     "appUpdate.startError=" + std::string(outcome),
                     "appUpdate.completeError=InternalError"});
        r.initialise();
        EXPECT_TRUE(r.advanceUntilLogged("Quorvex: App Update Started.", 2));
        EXPECT_FALSE(r.returnAsksForAnOpenAd()) << "right after the start";
        r.run.advance(3);
        EXPECT_FALSE(r.returnAsksForAnOpenAd()) << "during the download";
        // About 3 of the 6 seconds have passed, so the finish is due in about 3 more and the limit
        // of 5 is enough. The 15 seconds are counted from this frame.
        EXPECT_TRUE(r.advanceUntilLogged(Finished, 5));
        r.run.advance(14.5f);
        EXPECT_FALSE(r.returnAsksForAnOpenAd()) << "14.5 s after done";
        // 14.5 + 1 = 15.5 seconds after the finish, just past the limit, so the two checks enclose
        // the 15 seconds closely.
        r.run.advance(1);
        EXPECT_TRUE(r.returnAsksForAnOpenAd()) << "15.5 s after done";
    }
}
