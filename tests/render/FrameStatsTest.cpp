/*
 * Checks the percentiles and summary of frame times, which are added in seconds in any order and
 * summed up in milliseconds.
 */
#include "render/FrameStats.h"

#include <gtest/gtest.h>

using namespace gyrix;

TEST(FrameStats, PercentilesByNearestRank) {
    FrameStats stats;
    // With no frames yet, the percentile is zero.
    EXPECT_EQ(stats.percentile(0.5), 0.0);
    // 1..100 ms, added out of order.
    for (int i = 100; i >= 1; --i)
        stats.add(i / 1000.0);
    struct Case {
        double share, seconds;
    };
    for (Case c : {Case{0.0, 0.001}, Case{0.5, 0.050}, Case{0.99, 0.099}, Case{1.0, 0.100}})
        EXPECT_DOUBLE_EQ(stats.percentile(c.share), c.seconds) << c.share;
    EXPECT_EQ(stats.summary(), "frames: 100, median 50.00 ms, 99th percentile 99.00 ms");
}

TEST(FrameStats, OneSlowFrameInAHundredShowsOnlyAboveTheMedian) {
    FrameStats stats;
    for (int i = 0; i < 99; ++i)
        stats.add(0.016);
    stats.add(0.5);
    EXPECT_DOUBLE_EQ(stats.percentile(0.5), 0.016);
    // Of 100 frames the 99th percentile is the 99th smallest, still 16 ms; the slow one is the
    // 100th.
    EXPECT_DOUBLE_EQ(stats.percentile(0.99), 0.016);
    EXPECT_DOUBLE_EQ(stats.percentile(1.0), 0.5);
}
