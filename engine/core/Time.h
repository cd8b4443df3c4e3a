#pragma once

#include <cstdint>

namespace gyrix {

// Game time (scaled) and real time (unscaled) as the frame loop advances them.
class Time {
public:
    double time() const { return time_; }                     // game seconds since start
    double realtimeSinceStartup() const { return realTime_; } // real seconds since start
    float deltaTime() const { return delta_; }                // game seconds of this frame
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; } // >= 0
    int64_t frameCount() const { return frame_; }

    // Starts a new frame of `realSeconds` real time.
    void advance(float realSeconds) {
        unscaledDelta_ = realSeconds;
        delta_ = realSeconds * timeScale_;
        realTime_ += realSeconds;
        time_ += delta_;
        ++frame_;
    }

private:
    double time_ = 0;
    double realTime_ = 0;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    int64_t frame_ = 0;
};

} // namespace gyrix
