#include "render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gyrix {

double FrameStats::percentile(double share) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value with at least that share at or below it.
    auto rank = size_t(std::ceil(std::clamp(share, 0.0, 1.0) * double(sorted.size())));
    return sorted[std::max<size_t>(rank, 1) - 1];
}

std::string FrameStats::summary() const {
    char line[128];
    std::snprintf(line, sizeof line, "frames: %zu, median %.2f ms, 99th percentile %.2f ms",
                  samples_.size(), percentile(0.5) * 1000, percentile(0.99) * 1000);
    return line;
}

} // namespace gyrix
