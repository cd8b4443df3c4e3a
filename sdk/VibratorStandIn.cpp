/*
 * Logs pulses, cancels and the quiet between pulses, and passes the calls on to a motor. `until_`
 * links the calls: a pulse sets it to its expected end, a cancel during a pulse pulls it back to
 * the present, and the next pulse measures its wait from there.
 */
#include "sdk/VibratorStandIn.h"

#include "engine/core/Engine.h"
#include "engine/haptics/RecordingVibrator.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

namespace {

double toMilliseconds(double seconds) {
    return std::round(seconds * 1000.0);
}

} // namespace

VibratorStandIn::VibratorStandIn(Engine& engine, std::unique_ptr<Vibrator> motor)
    : engine_(engine),
      motor_(motor ? std::move(motor) : std::make_unique<RecordingVibrator>(engine.time())),
      file_(recordPath(engine, FileName)) {}

double VibratorStandIn::now() const {
    return engine_.time().realtimeSinceStartup();
}

void VibratorStandIn::record(nlohmann::ordered_json call) {
    nlohmann::ordered_json line{{"time", formatIsoTime(engine_.clock().utcNow())}};
    line.update(call);
    file_.append(line);
}

void VibratorStandIn::recordWait() {
    if (until_ < 0) return;
    double quiet = now() - until_;
    if (quiet > 0) record({{"op", "wait"}, {"seconds", toMilliseconds(quiet) / 1000.0}});
}

void VibratorStandIn::vibrate(int milliseconds) {
    // Must run before `until_` is overwritten. A pulse that starts while the last one still runs
    // records no wait.
    recordWait();
    record({{"op", "pulse"}, {"milliseconds", milliseconds}});
    until_ = now() + std::max(0, milliseconds) / 1000.0;
    motor_->vibrate(milliseconds);
}

void VibratorStandIn::cancel() {
    double cut = until_ < 0 ? 0 : std::max(0.0, until_ - now());
    record({{"op", "cancel"}, {"cutMilliseconds", toMilliseconds(cut)}});
    // A pulse that had already ended keeps its own end, so the next wait still counts from there.
    if (cut > 0) until_ = now();
    motor_->cancel();
}

} // namespace gyrix
