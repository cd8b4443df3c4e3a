// The whole app headless for 8,000 levels (about eleven hours of play) in
// one process: every level buys, fights to the outcome, leaves the panel and
// reloads the game scene, with the hub and its services running as on a
// device. The board starts strong enough to win most levels, so the level
// number climbs into the layouts drawn at random.
//
// Counters: rss50_mb and rss_end_mb, the resident memory after level 50 and
// after the last level; rss_growth_pct, the change between them (target:
// within 5 %); log_bytes_per_level and data_bytes_per_level, how much the log
// and the data directory grow per level after level 50; play_hours, the game
// time played; data_mb_first_hour, the data directory after the first hour
// of play (how fast it fills before its records reach their caps);
// data_mb_peak and data_mb_end, the largest it was after any level and its
// size at the end, which must stay under data_cap_mb (the run fails
// otherwise); levels_won.
#include "app/App.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "tests/TempDir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLevels = 8000;
constexpr int kBaseline = 50;
constexpr double kLimit = 180; // game seconds for one level; longer is a fault
// The data directory of a long-played device: the three busy records (ads,
// events, attribution) at their most (twice the cap each), the quiet ones and
// the settings store well within the rest.
constexpr double kDataCapMb = 32;
constexpr double kHour = 3600;

// Counts what is logged, so the log's growth can be told without keeping it.
class CountingSink : public gyrix::LogSink {
public:
    void write(const gyrix::LogEntry& entry) override { bytes += entry.text.size() + 1; }
    size_t bytes = 0;
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

uintmax_t bytesIn(const std::filesystem::path& dir) {
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

class Soak {
public:
    explicit Soak(const std::filesystem::path& dataDir) : app_(options(dataDir), out_) {}

    // A strong board, so that levels are won and the level number climbs past
    // the designed layouts.
    bool start() {
        if (!app_.start() || !run("pref Coins 2000000000") || !run("pref FirstLevel 1"))
            return false;
        for (int tile = 0; tile < 6; ++tile)
            if (!run("pref FloorData" + std::to_string(tile) + " 15")) return false;
        return waitForLevel(nullptr);
    }

    // One level from the scene's start to the next one; false on a fault.
    bool playLevel() {
        gyrix::GameManager* level = gyrix::GameManager::instance;
        for (int i = 0; i < 2; ++i)
            if (!run("call GameManager.NewInstantiate")) return false;
        if (!run("call AttackManager.Aakramand")) return false;
        if (!frameUntil([&] { return level->isLevelWin; })) return false;
        won_ += app_.engine().store().getInt("power", 0) == 0;
        return run("call GameManager.NoThanksBtn") && waitForLevel(level);
    }
    int won() const { return won_; }
    double playSeconds() { return app_.engine().time().time(); }

private:
    static gyrix::AppOptions options(const std::filesystem::path& dataDir) {
        gyrix::AppOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        options.seed = 7;
        return options;
    }
    bool run(const std::string& line) { return app_.script().runLine(line).empty(); }

    template <class Done> bool frameUntil(Done done) {
        double from = app_.engine().time().time();
        while (!done()) {
            if (app_.engine().time().time() - from > kLimit) return false;
            app_.script().runFrames(1);
        }
        return true;
    }

    // Until a game scene other than `previous` has run its first frames.
    bool waitForLevel(gyrix::GameManager* previous) {
        if (!frameUntil([&] {
                return gyrix::GameManager::instance && gyrix::GameManager::instance != previous;
            }))
            return false;
        app_.script().runFrames(2);
        return true;
    }

    std::ostringstream out_;
    gyrix::App app_;
    int won_ = 0;
};

void EightThousandLevels(benchmark::State& state) {
    for (auto _ : state) {
        gyrix::test::TempDir dir("soak");
        auto log = std::make_shared<CountingSink>();
        gyrix::Log::get().addSink(log);
        Soak soak(dir.path());
        if (!soak.start()) {
            state.SkipWithError("the game scene was not reached");
            break;
        }
        double rss50 = 0;
        size_t log50 = 0;
        uintmax_t data50 = 0, dataPeak = 0;
        // The data directory's size after each level, with the game time then.
        std::vector<std::pair<double, uintmax_t>> sizes;
        for (int level = 1; level <= kLevels; ++level) {
            if (!soak.playLevel()) {
                state.SkipWithError(("level " + std::to_string(level) + " did not end").c_str());
                break;
            }
            sizes.emplace_back(soak.playSeconds(), bytesIn(dir.path()));
            dataPeak = std::max(dataPeak, sizes.back().second);
            if (level == kBaseline) {
                rss50 = residentMegabytes();
                log50 = log->bytes;
                data50 = bytesIn(dir.path());
            }
        }
        double rssEnd = residentMegabytes();
        double levels = kLevels - kBaseline;
        state.counters["rss50_mb"] = rss50;
        state.counters["rss_end_mb"] = rssEnd;
        state.counters["rss_growth_pct"] = (rssEnd - rss50) / rss50 * 100;
        state.counters["log_bytes_per_level"] = double(log->bytes - log50) / levels;
        state.counters["data_bytes_per_level"] = double(bytesIn(dir.path()) - data50) / levels;
        state.counters["levels_won"] = soak.won();
        double hours = soak.playSeconds() / kHour;
        state.counters["play_hours"] = hours;
        auto firstHour = std::find_if(sizes.begin(), sizes.end(),
                                      [](const auto& s) { return s.first >= kHour; });
        if (firstHour != sizes.end())
            state.counters["data_mb_first_hour"] = double(firstHour->second) / (1 << 20);
        state.counters["data_mb_end"] = double(sizes.empty() ? 0 : sizes.back().second) / (1 << 20);
        state.counters["data_mb_peak"] = double(dataPeak) / (1 << 20);
        state.counters["data_cap_mb"] = kDataCapMb;
        if (double(dataPeak) / (1 << 20) > kDataCapMb)
            state.SkipWithError("the data directory grew past its cap");
        gyrix::Log::get().removeSink(log);
    }
}
BENCHMARK(EightThousandLevels)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
