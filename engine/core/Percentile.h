#pragma once

#include <vector>

namespace gyrix {

// The nearest-rank percentile of `values`: the smallest value with at least
// `share` (0..1) of them at or below it; 0 for none. Used wherever frame
// times and battle lengths are summed up, so every figure means the same.
double nearestRank(std::vector<double> values, double share);

} // namespace gyrix
