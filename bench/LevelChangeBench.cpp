// The app's change of level, headless, as `gyrix --headless --scene main`
// runs it.
//
// LevelChange: from the request (the game scene loaded anew, as leaving an
// outcome panel asks for it) to the end of the new level's first frame: the
// old level torn down, the scene built, its navigation mesh made, the objects
// woken and one frame run. Levels 1 to 20 in turn. Counters: median_ms and
// p95_ms of one change (target: median under 1 ms).
#include "app/App.h"
#include "engine/core/Percentile.h"
#include "tests/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void LevelChange(benchmark::State& state) {
    gyrix::test::TempDir data("level-change-bench");
    gyrix::AppOptions options;
    options.headless = true;
    options.dataDir = data.path();
    options.scene = "main";
    std::ostringstream out;
    gyrix::App app(options, out);
    if (!app.start()) throw std::runtime_error("the game scene does not start");
    gyrix::Engine& engine = app.engine();
    app.script().runFrames(30);
    std::vector<double> changeMs;
    int level = 1;
    for (auto _ : state) {
        engine.store().setInt("LevelNumber", level);
        level = level % 20 + 1;
        auto start = Clock::now();
        if (!engine.scenes().loadScene("main")) state.SkipWithError("no game scene");
        app.script().runFrames(1);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        changeMs.push_back(seconds * 1000);
        if (!engine.app().failure().empty()) state.SkipWithError(engine.app().failure().c_str());
    }
    state.counters["median_ms"] = gyrix::nearestRank(changeMs, 0.5);
    state.counters["p95_ms"] = gyrix::nearestRank(changeMs, 0.95);
}
BENCHMARK(LevelChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
