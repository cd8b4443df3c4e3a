// Latency of the settings store: one committed write to a real file, and one
// read. The counters median_us, p99_us and max_us are per operation; the Time
// column is per iteration, which for reads is a batch (reads are too quick to
// time one by one, so each read sample is a batch's time divided by its size).
// Targets: write median < 50 us and p99 < 1 ms; read < 1 us.
#include "engine/store/SqliteSettingsStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 100; // about as many settings as the game keeps

class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path() /
                ("gyrix-settings-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("game.setting." + std::to_string(i));
    return keys;
}

// Percentiles of per-operation samples, in microseconds.
void reportPercentiles(benchmark::State& state, std::vector<double> samplesUs) {
    std::sort(samplesUs.begin(), samplesUs.end());
    auto at = [&](double fraction) {
        return samplesUs[static_cast<size_t>(fraction * double(samplesUs.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samplesUs.back();
}

double microsPerOperation(Clock::time_point start, int operations) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / operations;
}

void BM_SettingsWrite(benchmark::State& state) {
    TempDir dir;
    auto store = gyrix::SqliteSettingsStore::open(dir.path() / "settings.db");
    const auto keys = makeKeys();
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        store->setInt(keys[i % kKeys], i);
        samples.push_back(microsPerOperation(start, 1));
        ++i;
    }
    reportPercentiles(state, std::move(samples));
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead(benchmark::State& state) {
    TempDir dir;
    auto store = gyrix::SqliteSettingsStore::open(dir.path() / "settings.db");
    const auto keys = makeKeys();
    for (int i = 0; i < kKeys; ++i)
        store->setInt(keys[i], i);
    const int batch = static_cast<int>(state.range(0));
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int n = 0; n < batch; ++n) {
            benchmark::DoNotOptimize(store->getInt(keys[(i + n) % kKeys], -1));
        }
        samples.push_back(microsPerOperation(start, batch));
        ++i;
    }
    reportPercentiles(state, std::move(samples));
}
BENCHMARK(BM_SettingsRead)->ArgName("reads_per_iteration")->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
