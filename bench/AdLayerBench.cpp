// What the ad layer adds to a frame: the per-frame steps of every ad manager
// (both app-open managers, interstitials, rewarded videos, the rewarded
// interstitial when it is on, both banner managers), in the game scene of a
// new device after its start-up, with an interstitial, a rewarded video and
// the next app-open ad loaded and the banner of the ad initialisation shown.
//
// Counters: us_per_frame, the wall time of one frame's ad steps in
// microseconds, and budget_pct, that time as a share of a 60 Hz frame
// (16.7 ms; target: under 1 %). Run with --benchmark_repetitions=9 and read
// the medians.
#include "ads/AdmobBanners.h"
#include "ads/AdmobOpenAds.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MaxBanners.h"
#include "ads/MaxOpenAds.h"
#include "ads/RVManager.h"
#include "app/App.h"
#include "hub/Quorvex.h"
#include "tests/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>
#include <vector>

namespace {

constexpr double kFrameMicroseconds = 1e6 / 60;

// The ad managers of the run, found as the hub finds them.
std::vector<gyrix::Component*> adManagers() {
    std::vector<gyrix::Component*> managers{gyrix::AdmobOpenAds::Instance(),
                                            gyrix::MaxOpenAds::Instance(),
                                            gyrix::InterestitialsManager::Instance(),
                                            gyrix::RVManager::Instance(),
                                            gyrix::AdmobRVInter::Instance(),
                                            gyrix::AdmobBanners::Instance(),
                                            gyrix::MaxBanners::Instance()};
    std::erase(managers, nullptr);
    return managers;
}

void AdStepsPerFrame(benchmark::State& state) {
    gyrix::test::TempDir dir("ad-layer");
    gyrix::AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    options.seed = 7;
    std::ostringstream out;
    gyrix::App app(options, out);
    // Remote values that keep every manager busy: resume ads on, rewarded
    // interstitials on (its object active).
    for (const char* line :
         {"profile remoteConfig.values.SDKMultipleOpenAds=true",
          "profile remoteConfig.values.isRVInterAdmob=true", "pref LevelNumber 3"})
        if (!app.script().runLine(line).empty()) return state.SkipWithError(line);
    if (!app.start()) return state.SkipWithError("the app did not start");
    app.script().runFrames(60 * 15); // consent, remote values, start-up ad, first loads
    gyrix::Quorvex* hub = gyrix::Quorvex::Instance();
    if (!hub || hub->currentActiveSceneName != hub->MainMenuSceneName)
        return state.SkipWithError("the game scene was not reached");
    std::vector<gyrix::Component*> managers = adManagers();
    if (managers.size() != 7) return state.SkipWithError("an ad manager is missing");
    if (!hub->isInterestitialAvailable() || !hub->isRewardedVideoAvailable())
        return state.SkipWithError("the ads were not loaded");

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (gyrix::Component* manager : managers)
            manager->Update();
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count() /
                double(state.iterations());
    state.counters["us_per_frame"] = us;
    state.counters["budget_pct"] = us / kFrameMicroseconds * 100;
    state.counters["managers"] = double(managers.size());
}
BENCHMARK(AdStepsPerFrame);

} // namespace

BENCHMARK_MAIN();
