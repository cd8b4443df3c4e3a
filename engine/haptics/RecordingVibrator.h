#pragma once

#include "engine/haptics/Vibrator.h"

#include <vector>

namespace gyrix {

class Time;

// The vibrator where there is none to feel: it keeps every call, and when a
// vibration would be running, for tests and headless runs.
class RecordingVibrator final : public Vibrator {
public:
    struct Call {
        enum class Kind { Vibrate, Cancel } kind;
        int milliseconds;   // what vibrate() asked for; 0 for cancel()
        double realSeconds; // the engine's real time of the call
    };

    // `time` (the engine's) stamps the calls and runs the motor; `present` is
    // what hasVibrator() reports.
    explicit RecordingVibrator(const Time& time, bool present = true)
        : time_(time), present_(present) {}

    void vibrate(int milliseconds) override;
    void cancel() override;
    bool hasVibrator() const override { return present_; }

    const std::vector<Call>& calls() const { return calls_; }
    // Whether the motor would be running now (never without one).
    bool vibrating() const;

private:
    const Time& time_;
    bool present_;
    std::vector<Call> calls_;
    double until_ = 0; // real seconds when the running vibration ends
};

} // namespace gyrix
