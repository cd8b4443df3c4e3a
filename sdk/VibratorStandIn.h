#pragma once

#include "engine/haptics/Vibrator.h"
#include "sdk/JsonLinesFile.h"

#include <memory>

namespace gyrix {

class Engine;

// The device's vibrator as the services see it: every pulse, every quiet wait
// between pulses and every cancel goes to the run's record `haptics.jsonl`
// (as the other services' records do), and on to the motor: the window's
// controller when there is one, else a RecordingVibrator (no motor to feel).
//   {"time": ..., "op": "wait", "seconds": 4.9}   quiet since the last pulse ended
//   {"time": ..., "op": "pulse", "milliseconds": 250}
//   {"time": ..., "op": "cancel", "cutMilliseconds": 1500}   0 when nothing ran
class VibratorStandIn final : public Vibrator {
public:
    static constexpr std::string_view FileName = "haptics.jsonl";

    explicit VibratorStandIn(Engine& engine, std::unique_ptr<Vibrator> motor = nullptr);

    void vibrate(int milliseconds) override;
    void cancel() override;
    bool hasVibrator() const override { return motor_->hasVibrator(); }

    Vibrator& motor() { return *motor_; }

private:
    double now() const;
    void record(nlohmann::ordered_json call);
    void recordWait();

    Engine& engine_;
    std::unique_ptr<Vibrator> motor_;
    JsonLinesFile file_;
    double until_ = -1; // real seconds when the last pulse ends; -1 before the first
};

} // namespace gyrix
