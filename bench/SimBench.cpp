// Throughput of the balancing simulator: whole battles (engine made, scene
// built, fight to the outcome) per second of wall time.
//
// Throughput: the battle of BattleBench's LevelFiveBattle (level 5, board
// 2,2,3,3,1,1) with seeds 1..N, first on one thread, then on every core, in
// one run. Counters: per_s_1 and per_s_all (battles per second), cores, and
// efficiency = per_s_all / (per_s_1 x cores), the share of the ideal speed-up
// that the cores give (target: at least 0.8).
#include "sim/Battles.h"
#include "sim/Parallel.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Battles per second of `runs` battles on `threads` threads.
double battlesPerSecond(int runs, int threads) {
    gyrix::BattlesOptions o;
    o.firstLevel = o.lastLevel = 5;
    o.runs = runs;
    o.board = {2, 2, 3, 3, 1, 1};
    o.threads = threads;
    auto start = Clock::now();
    gyrix::runBattles(o, nullptr);
    return runs / std::chrono::duration<double>(Clock::now() - start).count();
}

void Throughput(benchmark::State& state) {
    int cores = gyrix::allCores();
    double one = 0, all = 0;
    for (auto _ : state) {
        one = battlesPerSecond(60, 1);
        all = battlesPerSecond(60 * cores, cores);
    }
    state.counters["per_s_1"] = one;
    state.counters["per_s_all"] = all;
    state.counters["cores"] = cores;
    state.counters["efficiency"] = all / (one * cores);
}
BENCHMARK(Throughput)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
