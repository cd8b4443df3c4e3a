/*
 * Picks an actual sample by its rank in a sorted copy, without interpolating.
 */
#include "engine/core/Percentile.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

double nearestRank(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto rank = size_t(std::ceil(std::clamp(share, 0.0, 1.0) * double(values.size())));
    // Share 0 gives rank 0, raised to 1 for the smallest value.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

} // namespace gyrix
