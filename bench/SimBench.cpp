// The balancing simulator's cost per battle, in one run.
//
// SetUpShare: the battle of BattleBench's LevelFiveBattle (level 5, board
// 2,2,3,3,1,1), seeds 1..N on one thread, played whole as the simulator
// plays it (the game made ready for the fight, then the fight), and beside
// it the same fights alone, their set-up done before the clock starts.
// Counters: battle_ms and fight_ms (wall time of one), setup_ms (their
// difference) and setup_share = setup_ms / battle_ms (target: at most 0.10).
//
// Throughput: the same battles, first on one thread, then on every core.
// Counters: per_s_1 and per_s_all (battles per second), cores, efficiency =
// per_s_all / (per_s_1 x cores), the share of the ideal speed-up the cores
// give (target: at least 0.8), and mib_per_thread, the peak resident memory
// the run on every core adds per thread beyond the first.
#include "scenes/MainScene.h"
#include "sim/Battles.h"
#include "sim/Parallel.h"
#include "sim/SimGame.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
using gyrix::Board;

const Board kBoard{2, 2, 3, 3, 1, 1};
constexpr int kLevel = 5;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

gyrix::BattlesOptions battles(int runs, int threads) {
    gyrix::BattlesOptions o;
    o.firstLevel = o.lastLevel = kLevel;
    o.runs = runs;
    o.board = kBoard;
    o.threads = threads;
    return o;
}

// Battles per second of `runs` battles on `threads` threads.
double battlesPerSecond(int runs, int threads) {
    auto start = Clock::now();
    gyrix::runBattles(battles(runs, threads), nullptr);
    return runs / since(start);
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void SetUpShare(benchmark::State& state) {
    constexpr int kRuns = 40;
    auto scene = gyrix::SimScene::read({});
    double battle = 0, fight = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int seed = 1; seed <= kRuns; ++seed)
            gyrix::playBattle({kLevel, kBoard, uint64_t(seed), 120, scene});
        battle = since(start) / kRuns;
        fight = 0;
        for (int seed = 1; seed <= kRuns; ++seed) {
            gyrix::BattleGame game(uint64_t(seed), *scene);
            game.prepare(kLevel, kBoard);
            auto from = Clock::now();
            game.fight(120);
            fight += since(from);
        }
        fight /= kRuns;
    }
    state.counters["battle_ms"] = 1000 * battle;
    state.counters["fight_ms"] = 1000 * fight;
    state.counters["setup_ms"] = 1000 * (battle - fight);
    state.counters["setup_share"] = (battle - fight) / battle;
}
BENCHMARK(SetUpShare)->Unit(benchmark::kSecond)->Iterations(1);

void Throughput(benchmark::State& state) {
    int cores = gyrix::allCores();
    double one = 0, all = 0, perThread = 0;
    for (auto _ : state) {
        one = battlesPerSecond(60, 1);
        double oneThreadPeak = peakMiB();
        all = battlesPerSecond(60 * cores, cores);
        perThread = cores > 1 ? (peakMiB() - oneThreadPeak) / (cores - 1) : 0;
    }
    state.counters["per_s_1"] = one;
    state.counters["per_s_all"] = all;
    state.counters["cores"] = cores;
    state.counters["efficiency"] = all / (one * cores);
    state.counters["mib_per_thread"] = perThread;
}
BENCHMARK(Throughput)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
