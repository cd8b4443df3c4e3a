// The balancing simulator's cost per battle, in one run.
//
// SetUpShare: the battle of BattleBench's LevelFiveBattle (level 5, board
// 2,2,3,3,1,1), seeds 1..N on one thread, played whole as the simulator
// plays it (an engine made, the game made ready for the fight, the fight,
// the engine gone), and beside it the same fights alone, their set-up done
// before the clock starts. Counters: battle_ms and fight_ms (wall time of
// one, in the thread's processor time, so that other work on the machine
// does not count; the three are taken in turn, seed by seed), setup_ms
// (their difference) and setup_share = setup_ms / battle_ms
// (target: at most 0.10). The same battles with each engine building the
// scene from its files and its navigation mesh again, as every battle once
// did: built_battle_ms, built_setup_ms and built_setup_share.
//
// Throughput: the same battles, first on one thread, then on every core.
// Counters: per_s_1 and per_s_all (battles per second), cores, efficiency =
// per_s_all / (per_s_1 x cores), the share of the ideal speed-up the cores
// give (target: at least 0.8), and mib_per_thread, the peak resident memory
// the run on every core adds per thread beyond the first. Then the same
// with each engine building the scene from its files: built_per_s_1 and
// built_per_s_all.
#include "scenes/MainScene.h"
#include "sim/Battles.h"
#include "sim/Parallel.h"
#include "sim/SimGame.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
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

// The same, each engine building the scene from the files.
double builtBattlesPerSecond(int runs, int threads,
                             const std::shared_ptr<const gyrix::MainSceneFiles>& files) {
    auto start = Clock::now();
    gyrix::runParallel(
        runs, threads,
        [&](int64_t i, int) {
            gyrix::BattleGame game(std::make_unique<gyrix::SimGame>(uint64_t(i + 1), files));
            game.prepare(kLevel, kBoard);
            game.fight(120);
        },
        nullptr);
    return runs / since(start);
}

// Seconds of processor time of the calling thread.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void SetUpShare(benchmark::State& state) {
    constexpr int kRuns = 40;
    auto scene = gyrix::SimScene::read({});
    std::shared_ptr<const gyrix::MainSceneFiles> files = scene->files();
    double battle = 0, built = 0, fight = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= kRuns; ++seed) {
            double start = threadSeconds();
            gyrix::playBattle({kLevel, kBoard, uint64_t(seed), 120, scene});
            battle += threadSeconds() - start;
            start = threadSeconds();
            {
                gyrix::BattleGame game(std::make_unique<gyrix::SimGame>(uint64_t(seed), files));
                game.prepare(kLevel, kBoard);
                game.fight(120);
            }
            built += threadSeconds() - start;
            gyrix::BattleGame game(uint64_t(seed), *scene);
            game.prepare(kLevel, kBoard);
            start = threadSeconds();
            game.fight(120);
            fight += threadSeconds() - start;
        }
        battle /= kRuns, built /= kRuns, fight /= kRuns;
    }
    state.counters["battle_ms"] = 1000 * battle;
    state.counters["fight_ms"] = 1000 * fight;
    state.counters["setup_ms"] = 1000 * (battle - fight);
    state.counters["setup_share"] = (battle - fight) / battle;
    state.counters["built_battle_ms"] = 1000 * built;
    state.counters["built_setup_ms"] = 1000 * (built - fight);
    state.counters["built_setup_share"] = (built - fight) / built;
}
BENCHMARK(SetUpShare)->Unit(benchmark::kSecond)->Iterations(1);

void Throughput(benchmark::State& state) {
    int cores = gyrix::allCores();
    std::shared_ptr<const gyrix::MainSceneFiles> files = gyrix::SimScene::read({})->files();
    double one = 0, all = 0, perThread = 0, builtOne = 0, builtAll = 0;
    for (auto _ : state) {
        one = battlesPerSecond(60, 1);
        double oneThreadPeak = peakMiB();
        all = battlesPerSecond(60 * cores, cores);
        perThread = cores > 1 ? (peakMiB() - oneThreadPeak) / (cores - 1) : 0;
        builtOne = builtBattlesPerSecond(60, 1, files);
        builtAll = builtBattlesPerSecond(60 * cores, cores, files);
    }
    state.counters["built_per_s_1"] = builtOne;
    state.counters["built_per_s_all"] = builtAll;
    state.counters["per_s_1"] = one;
    state.counters["per_s_all"] = all;
    state.counters["cores"] = cores;
    state.counters["efficiency"] = all / (one * cores);
    state.counters["mib_per_thread"] = perThread;
}
BENCHMARK(Throughput)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
