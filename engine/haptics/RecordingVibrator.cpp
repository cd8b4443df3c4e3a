/*
 * Logs vibrate and cancel calls with their real time and models the motor as one end time, until_,
 * which vibrating() compares with the clock.
 */
#include "engine/haptics/RecordingVibrator.h"

#include "engine/core/Time.h"

namespace gyrix {

void RecordingVibrator::vibrate(int milliseconds) {
    double now = time_.realtimeSinceStartup();
    calls_.push_back({Call::Kind::Vibrate, milliseconds, now});
    // A call without a motor or with 0 ms is logged but leaves until_ alone; 500 ms at 10.0 s
    // gives 10.5.
    if (present_ && milliseconds > 0) until_ = now + milliseconds / 1000.0;
}

void RecordingVibrator::cancel() {
    double now = time_.realtimeSinceStartup();
    calls_.push_back({Call::Kind::Cancel, 0, now});
    until_ = now;
}

bool RecordingVibrator::vibrating() const {
    return time_.realtimeSinceStartup() < until_;
}

} // namespace gyrix
