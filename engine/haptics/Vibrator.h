#pragma once

#include <memory>

namespace gyrix {

class Engine;

// The device's vibration motor (a phone's vibrator, a controller's rumble).
class Vibrator {
public:
    virtual ~Vibrator() = default;

    // Runs the motor for `milliseconds` (> 0), replacing a vibration still running.
    virtual void vibrate(int milliseconds) = 0;
    // Stops the current vibration, if any.
    virtual void cancel() = 0;
    // Whether the device has a motor at all; calls do nothing when it has none.
    virtual bool hasVibrator() const = 0;

    // The engine's vibrator: a RecordingVibrator until another is set.
    static Vibrator& of(Engine& engine);
    static void set(Engine& engine, std::unique_ptr<Vibrator> vibrator);
};

} // namespace gyrix
