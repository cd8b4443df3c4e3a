#pragma once

#include <string>
#include <vector>

namespace gyrix {

// The time each frame took, wall clock, from one shown frame to the next.
class FrameStats {
public:
    void add(double seconds) { samples_.push_back(seconds); }
    size_t count() const { return samples_.size(); }
    // The value below which that share (0..1) of the frames lies, by the
    // nearest rank; 0 with no frames.
    double percentile(double share) const;
    // "frames: N, median 4.21 ms, 99th percentile 9.80 ms"
    std::string summary() const;

private:
    std::vector<double> samples_;
};

} // namespace gyrix
