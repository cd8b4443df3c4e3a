// The frame as a player sees it, for the look's budget. Needs a display;
// under Xvfb with software OpenGL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1920x24" build/release/bench/FrameBench
//
// PlayedFrame/W/H opens a window of that size and, in it, first times a
// bare clear and present, then plays the game through the app's own window
// loop, driven by a control script as the window's --script is: the start-up
// road, the app-open ad closed, the daily reward claimed, the board with its
// banner, then a battle of fifteen units against level 21's enemies with its
// score pop-ups (frames under a full-screen ad are not the battle's). A frame is timed as the
// window's --stats time it, from the start of one engine frame to the next, with its drawing and
// presenting. Counters (p50 and p99 of a frame, in ms): clear_*, board_* (the board before the
// battle), battle_* (only frames of a running battle); board_x and battle_x are their p50 over the
// clear's p50 (targets: at most 2 and 2.5; a battle frame's p99 under 8.3 ms).
#include "app/App.h"
#include "app/WindowLoop.h"
#include "engine/core/Percentile.h"
#include "engine/core/Screen.h"
#include "game/AttackManager.h"
#include "game/GameManager.h"
#include "render/Gl.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "sdk/AdScreen.h"
#include "tests/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClearFrames = 300;

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the script plays: a stocked device at level 21 (fifteen units of
// levels 2 to 5, a battle of about five seconds; an odd level, whose
// interstitial countdown does not cover the battle), its start-up ad
// closed and its daily reward claimed; then five seconds of the board and
// the battle. `measure` says which frames count as what.
std::string playScript() {
    std::ostringstream s;
    s << "pref FirstLevel 1\npref LevelNumber 21\npref Coins 1250000\n";
    const int units[] = {2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4};
    for (int tile = 0; tile < 15; ++tile)
        s << "pref FloorData" << tile << ' ' << units[tile] << '\n';
    s << "advance 6\nad close\nadvance 4\ntap DailyClaim\nadvance 2\n"
         "measure board\nadvance 5\nmeasure battle\ntap fightBtn\nadvance 6\nmeasure off\n";
    return s.str();
}

enum class Phase { Off, Board, Battle };

void PlayedFrame(benchmark::State& state) {
    gyrix::WindowOptions windowOptions;
    windowOptions.width = int(state.range(0));
    windowOptions.height = int(state.range(1));
    windowOptions.vsync = false;
    std::string error;
    auto window = gyrix::Window::open(windowOptions, error);
    if (!window) throw std::runtime_error("no window: " + error);
    auto renderer = gyrix::Renderer::create(error);
    if (!renderer) throw std::runtime_error("no renderer: " + error);
    for (auto _ : state) {
        // The least a frame costs at this size: clear and present.
        std::vector<double> clear, board, battle;
        gyrix::Engine bare;
        for (int i = 0; i < kClearFrames; ++i) {
            auto start = Clock::now();
            window->processEvents(bare);
            glm::ivec2 size = window->drawableSize();
            glViewport(0, 0, size.x, size.y);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            window->present();
            clear.push_back(milliseconds(Clock::now() - start));
        }

        // The game as main() runs it in a window with a script.
        gyrix::test::TempDir data("frame-bench");
        gyrix::AppOptions options;
        options.dataDir = data.path();
        std::ostringstream out;
        gyrix::App app(options, out);
        gyrix::Engine& engine = app.engine();
        glm::ivec2 size = window->drawableSize();
        gyrix::Screen::of(engine).setSize(size.x, size.y);
        gyrix::claimOverlayPresses(engine);
        Phase phase = Phase::Off;
        app.script().addCommand("measure", [&](const std::vector<std::string>& args) {
            if (args.size() != 1) return std::string("usage: measure off|board|battle");
            phase = args[0] == "board"    ? Phase::Board
                    : args[0] == "battle" ? Phase::Battle
                                          : Phase::Off;
            return std::string();
        });
        std::optional<Clock::time_point> last;
        Phase lastPhase = Phase::Off;
        engine.addStageHook(gyrix::FrameStage::Input, [&] {
            auto now = Clock::now();
            if (last && lastPhase == Phase::Board) board.push_back(milliseconds(now - *last));
            if (last && lastPhase == Phase::Battle) battle.push_back(milliseconds(now - *last));
            last = now;
            // What this frame shows is what the next one's time is of.
            const gyrix::AttackManager* attack = gyrix::AttackManager::instance.get(engine);
            const gyrix::GameManager* game = gyrix::GameManager::instance.get(engine);
            bool fighting = attack && attack->isAttackStart && game && !game->isLevelWin &&
                            !engine.context<gyrix::AdScreen>().fullScreen();
            lastPhase = phase == Phase::Battle && !fighting ? Phase::Off : phase;
        });
        if (!app.start()) throw std::runtime_error("the app does not start");
        gyrix::WindowLoop loop(app, *window, *renderer);
        std::istringstream script(playScript());
        std::ostringstream err;
        if (loop.runScript(script, err) != 0)
            throw std::runtime_error("the script fails: " + err.str());
        if (board.empty() || battle.empty()) throw std::runtime_error("no board or no battle");

        double clear50 = gyrix::nearestRank(clear, 0.5);
        state.counters["clear_p50_ms"] = clear50;
        state.counters["clear_p99_ms"] = gyrix::nearestRank(clear, 0.99);
        state.counters["board_p50_ms"] = gyrix::nearestRank(board, 0.5);
        state.counters["board_p99_ms"] = gyrix::nearestRank(board, 0.99);
        state.counters["board_x"] = gyrix::nearestRank(board, 0.5) / clear50;
        state.counters["battle_p50_ms"] = gyrix::nearestRank(battle, 0.5);
        state.counters["battle_p99_ms"] = gyrix::nearestRank(battle, 0.99);
        state.counters["battle_x"] = gyrix::nearestRank(battle, 0.5) / clear50;
        state.counters["battle_frames"] = double(battle.size());
    }
}
BENCHMARK(PlayedFrame)
    ->Args({1280, 720})
    ->Args({720, 1280})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
