/*
 * Picks percentiles from the collected frame times and reports them in milliseconds, the samples
 * being in seconds: 0.00421 prints as 4.21 ms.
 */
#include "render/FrameStats.h"

#include "engine/core/Percentile.h"

#include <cstdio>

namespace gyrix {

double FrameStats::percentile(double share) const {
    return nearestRank(samples_, share);
}

std::string FrameStats::summary() const {
    char line[128];
    std::snprintf(line, sizeof line, "frames: %zu, median %.2f ms, 99th percentile %.2f ms",
                  samples_.size(), percentile(0.5) * 1000, percentile(0.99) * 1000);
    return line;
}

} // namespace gyrix
