// Frame times in a window, for the look's budget. Needs a display; under
// Xvfb with software OpenGL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1920x24" build/release/bench/FrameBench
//
// ClearAndSwap/W/H: the least a frame costs at that size: clear and present.
// BattleFrame/W/H: the largest battle the shipped scene allows (15 level-12
// units against level 20's enemies), each frame the engine's step, the
// renderer's draw and the present, as the window's --stats measure them.
// Only frames of a running battle count: once one is decided (in about a
// second and a half) the next is set up untimed.
// Counters: p50_ms and p99_ms of a frame over 300 frames; the ratio of the
// two p50s at one size is the look's cost (target: at most 3), and a battle
// frame's p99 must stay under 16.7 ms.
#include "engine/core/Percentile.h"
#include "engine/script/ControlScript.h"
#include "game/GameManager.h"
#include "render/Gl.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "tests/game/BattleScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 300;

std::unique_ptr<gyrix::Window> openWindow(const benchmark::State& state) {
    gyrix::WindowOptions options;
    options.width = int(state.range(0));
    options.height = int(state.range(1));
    options.vsync = false;
    std::string error;
    auto window = gyrix::Window::open(options, error);
    if (!window) throw std::runtime_error("no window: " + error);
    return window;
}

void report(benchmark::State& state, const std::vector<double>& frameMs) {
    state.counters["p50_ms"] = gyrix::nearestRank(frameMs, 0.5);
    state.counters["p99_ms"] = gyrix::nearestRank(frameMs, 0.99);
}

void ClearAndSwap(benchmark::State& state) {
    auto window = openWindow(state);
    gyrix::Engine engine;
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto start = Clock::now();
        window->processEvents(engine);
        glm::ivec2 size = window->drawableSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->present();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    report(state, frameMs);
}
BENCHMARK(ClearAndSwap)
    ->Args({1280, 720})
    ->Args({720, 1280})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// Sets up the largest battle on a freshly loaded game scene and starts it;
// on a new device, its daily reward is claimed first, so its dialog is gone.
void startBattle(gyrix::test::GameRun& game, gyrix::Window& window, bool newDevice) {
    gyrix::SettingsStore& store = game.engine.store();
    store.setInt("FirstLevel", 1);
    store.setInt("LevelNumber", 20);
    for (int i = 0; i < 15; ++i)
        store.setInt("FloorData" + std::to_string(i), 12);
    if (!game.engine.scenes().loadScene("main")) throw std::runtime_error("no game scene");
    window.processEvents(game.engine);
    game.script.runFrames(30);
    if (newDevice && !game.run("tap DailyClaim").empty())
        throw std::runtime_error("no daily dialog");
    game.script.runFrames(120);
    if (!game.run("call AttackManager.Aakramand").empty()) throw std::runtime_error("no fight");
}

bool battleDecided() {
    const gyrix::GameManager* manager = gyrix::GameManager::instance;
    return !manager || manager->isLevelWin;
}

void BattleFrame(benchmark::State& state) {
    auto window = openWindow(state);
    std::string error;
    auto renderer = gyrix::Renderer::create(error);
    if (!renderer) throw std::runtime_error("no renderer: " + error);
    gyrix::test::GameRun game(1);
    std::vector<double> frameMs;
    for (auto _ : state) {
        // A battle is over in a second or two: the next one starts untimed,
        // so only frames of a running battle count.
        if (frameMs.empty() || battleDecided()) {
            state.PauseTiming();
            startBattle(game, *window, frameMs.empty());
            state.ResumeTiming();
        }
        auto start = Clock::now();
        window->processEvents(game.engine);
        game.engine.frame(gyrix::ControlScript::kFrameSeconds);
        renderer->render(game.engine, window->drawableSize(), window->pointer());
        window->present();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    report(state, frameMs);
}
BENCHMARK(BattleFrame)
    ->Args({1280, 720})
    ->Args({720, 1280})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
