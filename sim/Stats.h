#pragma once

#include <vector>

namespace gyrix {

struct Interval {
    double low = 0, high = 0;
};

// The 95 % Wilson score interval of `successes` out of `trials`; [0, 1] for
// no trials. Unlike the normal approximation it stays inside [0, 1] and is
// sound for rates near 0 or 1 and small samples.
Interval wilson95(int successes, int trials);

double mean(const std::vector<double>& values); // 0 for none
// The nearest-rank percentile `p` (0..100) of `values` (see Percentile.h); 0 for none.
double percentile(std::vector<double> values, double p);

} // namespace gyrix
