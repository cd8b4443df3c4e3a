/*
 * Turns win counts into a confidence interval and samples into a mean or a percentile, without
 * shared state; empty input is answered before any division by the count.
 */
#include "sim/Stats.h"

#include "engine/core/Percentile.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace gyrix {

Interval wilson95(int successes, int trials) {
    if (trials <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;
    // For 0 wins in 10 trials centre and half both come to about 0.139, so the interval is [0,
    // 0.278]: no win yet does not prove a rate of 0.
    double n = trials, p = successes / n, z2 = z * z;
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // All or none is an exact end of the interval, not a rounding of it.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half),
            successes >= trials ? 1.0 : std::min(1.0, centre + half)};
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double percentile(std::vector<double> values, double p) {
    // nearestRank takes a fraction, so 95 goes in as 0.95.
    return nearestRank(std::move(values), p / 100.0);
}

} // namespace gyrix
