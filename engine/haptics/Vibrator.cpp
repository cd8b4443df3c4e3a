/*
 * Keeps one vibrator per engine in a context slot that starts with a RecordingVibrator, so of()
 * has one to return before any set().
 */
#include "engine/haptics/Vibrator.h"

#include "engine/core/Engine.h"
#include "engine/haptics/RecordingVibrator.h"

namespace gyrix {

namespace {

// The engine's current vibrator, replaceable at run time.
struct VibratorSlot {
    explicit VibratorSlot(Engine& e) : vibrator(std::make_unique<RecordingVibrator>(e.time())) {}
    std::unique_ptr<Vibrator> vibrator;
};

} // namespace

Vibrator& Vibrator::of(Engine& engine) {
    return *engine.context<VibratorSlot>().vibrator;
}

void Vibrator::set(Engine& engine, std::unique_ptr<Vibrator> vibrator) {
    // Null brings back a fresh RecordingVibrator, so the slot does not become empty.
    engine.context<VibratorSlot>().vibrator =
        vibrator ? std::move(vibrator) : std::make_unique<RecordingVibrator>(engine.time());
}

} // namespace gyrix
