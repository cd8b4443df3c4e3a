// The battle headless, in the game scene as the app builds it.
//
// LevelFiveBattle: one battle of level 5 from the fight's start to the
// outcome, frame by frame at the headless 1/60 s. The counter speedup is the
// game time the battle covers divided by the wall time it took (target: at
// least 150); game_s is that game time.
//
// TwentyFiveAside: 25 units against 25; the counters median_ms and p95_ms are
// the wall time of one frame while the battle runs (target: median < 1 ms).
#include "engine/script/ControlScript.h"
#include "game/AttackManager.h"
#include "game/DragAndMerge.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "tests/game/BattleScene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using gyrix::test::GameRun;

constexpr double kLimit = 120; // game seconds; a battle that runs longer is a fault

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The game scene of `level` with units of these level ids on the board, just
// before the fight.
void setUp(GameRun& game, int level, const std::vector<int>& board) {
    gyrix::SettingsStore& store = game.engine.store();
    store.setInt("FirstLevel", 1);
    store.setInt("LevelNumber", level);
    for (size_t i = 0; i < board.size(); ++i)
        store.setInt("FloorData" + std::to_string(i), board[i]);
    if (!game.engine.scenes().loadScene("main")) throw std::runtime_error("no game scene");
    game.script.runFrames(30);
}

bool decided() {
    return gyrix::GameManager::instance->isLevelWin;
}

void LevelFiveBattle(benchmark::State& state) {
    double gameTotal = 0, wallTotal = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        GameRun game(seed++);
        setUp(game, 5, {2, 2, 3, 3, 1, 1});
        auto start = Clock::now();
        double from = game.engine.time().time();
        game.run("call AttackManager.Aakramand");
        while (!decided() && game.engine.time().time() - from < kLimit)
            game.script.runFrames(1);
        double wall = seconds(Clock::now() - start);
        if (!decided()) state.SkipWithError("the battle did not end");
        state.SetIterationTime(wall);
        gameTotal += game.engine.time().time() - from;
        wallTotal += wall;
    }
    state.counters["speedup"] = gameTotal / wallTotal;
    state.counters["game_s"] = gameTotal / double(state.iterations());
}
BENCHMARK(LevelFiveBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Adds a unit made from the template of `levelId` on the given side.
void addUnit(GameRun& game, int levelId, bool player, const glm::vec3& at) {
    gyrix::GameObject* original = gyrix::GameManager::instance->templateAt(levelId - 1);
    gyrix::GameObject& unit = game.engine.instantiate(*original, at, glm::quat(1, 0, 0, 0));
    // A unit joins its side on its first frame, after this.
    unit.getComponent<gyrix::GyrixData>()->isPlayer = player;
    if (!player) game.engine.destroy(*unit.getComponent<gyrix::DragAndMerge>());
}

void TwentyFiveAside(benchmark::State& state) {
    std::vector<double> frameMs;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        GameRun game(seed++);
        setUp(game, 1, {});
        auto& registry = *gyrix::AttackManager::instance;
        for (gyrix::Ref<gyrix::GameObject> enemy : std::vector(registry.enemies)) {
            registry.UpdateList(*enemy, false);
            game.engine.destroy(*enemy);
        }
        for (int i = 0; i < 25; ++i) {
            float x = -2.4f + 1.2f * float(i % 5);
            float row = 1.2f * float(i / 5);
            addUnit(game, 5, true, {x, gyrix::GameManager::unitHeight, -6.4f + row});
            addUnit(game, 5, false, {x, gyrix::GameManager::unitHeight, 4.2f - row});
        }
        game.script.runFrames(1);
        if (registry.players.size() != 25 || registry.enemies.size() != 25)
            state.SkipWithError("the sides are not 25 each");
        registry.Aakramand();
        state.ResumeTiming();
        // The first 10 s of the fight, while the sides are full.
        for (int f = 0; f < 600 && !decided(); ++f) {
            auto start = Clock::now();
            game.script.runFrames(1);
            frameMs.push_back(seconds(Clock::now() - start) * 1000);
        }
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p95_ms"] = frameMs[frameMs.size() * 95 / 100];
    state.counters["frames"] = double(frameMs.size());
}
BENCHMARK(TwentyFiveAside)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
