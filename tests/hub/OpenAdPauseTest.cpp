#include "QuorvexTestRun.h"

#include <algorithm>
#include <ostream>
#include <vector>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// One moment of a pause scenario: at `at` game seconds after the hub's start,
// raise the pause, ask for its lift, or look whether it is in force.
struct PauseStep {
    enum Kind { Pause, Lift, ExpectPaused, ExpectLifted } kind;
    float at;
};

struct PauseCase {
    const char* name;
    std::vector<PauseStep> steps; // in time order
    size_t lifted;                // "Temporary OpenAds Paused Disabled" lines at the end
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenAdPause : public ::testing::TestWithParam<PauseCase> {
protected:
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent; // nothing moves past the splash scene
    LogCapture log;
    Quorvex& hub = run.loadSplash();
};

} // namespace

TEST_P(OpenAdPause, FollowsItsRequestsAndTheLastRestartedTimer) {
    run.frames(1);
    float now = 0;
    for (const PauseStep& step : GetParam().steps) {
        run.advance(step.at - now);
        now = step.at;
        switch (step.kind) {
        case PauseStep::Pause:
            hub.pauseOpenAdsTemporarily();
            break;
        case PauseStep::Lift:
            hub.enableOpenAdsWhichWereTemporarilyPaused();
            break;
        case PauseStep::ExpectPaused:
            EXPECT_TRUE(hub.isOpenAdsPaused()) << "at " << now;
            break;
        case PauseStep::ExpectLifted:
            EXPECT_FALSE(hub.isOpenAdsPaused()) << "at " << now;
            break;
        }
    }
    EXPECT_EQ(log.count("Quorvex: Temporary OpenAds Paused Disabled"), GetParam().lifted);
}

using S = PauseStep;
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAdPause,
    ::testing::Values(
        // The lift request itself changes nothing: the timer does, 15 s later.
        PauseCase{"LiftedFifteenSecondsAfterTheRequest",
                  {{S::Pause, 1},
                   {S::Lift, 2},
                   {S::ExpectPaused, 2.1f},
                   {S::ExpectPaused, 16.8f},
                   {S::ExpectLifted, 17.2f}},
                  1},
        PauseCase{"ASecondRequestRestartsTheFifteenSeconds",
                  {{S::Pause, 1},
                   {S::Lift, 1},
                   {S::Lift, 10},
                   {S::ExpectPaused, 24.8f},
                   {S::ExpectLifted, 25.2f}},
                  1},
        // A pause raised while a timer runs is lifted when that timer ends.
        PauseCase{"APauseDuringARunningTimerEndsWithIt",
                  {{S::Lift, 1}, {S::Pause, 6}, {S::ExpectPaused, 15.8f}, {S::ExpectLifted, 16.2f}},
                  1},
        PauseCase{"APauseWithoutALiftStaysForTheRun", {{S::Pause, 1}, {S::ExpectPaused, 120}}, 0},
        // The timer ran out; a later pause needs a later lift.
        PauseCase{"APauseAfterTheTimerEndedStays",
                  {{S::Lift, 1}, {S::Pause, 17}, {S::ExpectPaused, 60}},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenAdPauseLog, SaysWhatEachStepDid) {
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent;
    LogCapture log;
    Quorvex& hub = run.loadSplash();
    run.frames(1);
    hub.pauseOpenAdsTemporarily();
    hub.enableOpenAdsWhichWereTemporarilyPaused();
    run.advance(15.5f);
    std::vector<std::string> lines;
    for (const auto& entry : log.sink().entries())
        if (entry.text.find("Temporary OpenAds") != std::string::npos) lines.push_back(entry.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Quorvex: Temporary OpenAds Paused Enabled",
                                        "Quorvex: Call sent to Enable Temporary OpenAds Paused",
                                        "Quorvex: Temporary OpenAds Paused Disabled"}));
}
