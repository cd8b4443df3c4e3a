/*
 * Checks the statistics helpers and the parallel job runner. Intervals, percentiles and the mean
 * are compared with fixed values, empty input included. The runner must run each index exactly
 * once at several thread counts, and must pass a job's exception to the caller without running all
 * the remaining jobs.
 */
#include "sim/Stats.h"

#include "CaseName.h"
#include "sim/Parallel.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gyrix {
namespace {

struct WilsonCase {
    int successes, trials;
    double low, high;
    friend void PrintTo(const WilsonCase& c, std::ostream* os) {
        *os << c.successes << " of " << c.trials;
    }
};

class Wilson : public ::testing::TestWithParam<WilsonCase> {};

// Reference values of the 95 % Wilson score interval.
TEST_P(Wilson, MatchesTheReferenceInterval) {
    const WilsonCase& c = GetParam();
    Interval i = wilson95(c.successes, c.trials);
    EXPECT_NEAR(i.low, c.low, 5e-4);
    EXPECT_NEAR(i.high, c.high, 5e-4);
}

// With no successes the upper end is z²/(n + z²), so 0 of 10 gives 3.84/13.84 = 0.2775, and 10 of
// 10 mirrors it at 0.7225. Zero trials must give the whole range 0 to 1, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Rates, Wilson,
    ::testing::Values(WilsonCase{0, 10, 0.0, 0.2775}, WilsonCase{10, 10, 0.7225, 1.0},
                      WilsonCase{5, 10, 0.2366, 0.7634}, WilsonCase{50, 100, 0.4038, 0.5962},
                      WilsonCase{1, 200, 0.0009, 0.0277}, WilsonCase{0, 0, 0.0, 1.0}),
    test::PrintedName());

TEST(Percentile, IsTheNearestRankOfUnsortedValues) {
    std::vector<double> v{7, 3, 10, 1, 5, 9, 2, 8, 4, 6};
    // The rank is the percentage of the count, rounded up: 95 % of 10 is 9.5, so the 10th smallest
    // value is taken.
    EXPECT_EQ(percentile(v, 95), 10);
    EXPECT_EQ(percentile(v, 50), 5);
    EXPECT_EQ(percentile(v, 10), 1);
    EXPECT_EQ(percentile({4}, 95), 4);
    EXPECT_EQ(percentile({}, 95), 0);
    EXPECT_EQ(mean({}), 0);
}

TEST(RunParallel, RunsEveryJobOnceWhateverTheThreads) {
    for (int threads : {1, 3, 0}) {
        // The counters are atomic so that an index wrongly run by two threads at once would still
        // be counted twice.
        std::vector<std::atomic<int>> runs(97);
        runParallel(
            97, threads, [&](int64_t i, int) { runs[size_t(i)]++; }, nullptr);
        for (auto& r : runs)
            EXPECT_EQ(r, 1) << threads << " threads";
    }
}

TEST(RunParallel, HandsBackTheErrorOfAJobAndStops) {
    std::atomic<int> ran{0};
    EXPECT_THROW(runParallel(
                     10000, 4,
                     [&](int64_t i, int) {
                         ran++;
                         if (i == 5) throw std::runtime_error("job 5 failed");
                         // Jobs that take a while, as battles do: on a busy
                         // machine empty ones could all be done before the
                         // failing thread is scheduled again to say stop.
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     },
                     nullptr),
                 std::runtime_error);
    // Job 5 is counted before it throws, so running all the jobs would give exactly 10000 and fail
    // here.
    EXPECT_LT(ran, 10000);
}

} // namespace
} // namespace gyrix
