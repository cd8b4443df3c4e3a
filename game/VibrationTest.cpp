/*
 * Steps through a fixed table of vibrations in a routine started with the component, about 35.5
 * seconds in all.
 */
#include "game/VibrationTest.h"

#include "engine/haptics/Vibrator.h"
#include "engine/scene_format/FieldTable.h"

#include <array>

namespace gyrix {

namespace {

struct Step {
    int milliseconds;
    float waitSeconds;
};

// Each five-second wait outlasts even the 2000 ms vibration, so one ends before the next begins.
constexpr std::array<Step, 8> kSequence{{
    {int(Vibration::SHORT), 5},
    {int(Vibration::MEDIUM), 5},
    {int(Vibration::LONG), 5},
    {int(Vibration::VERY_LONG), 5},
    {135, 5},
    {650, 5},
    {2000, 5},
    {2000, 0.5f},
}};

} // namespace

void VibrationTest::Start() {
    StartRoutine(Sequence());
}

Routine VibrationTest::Sequence() {
    for (const Step& step : kSequence) {
        Vibrator::of(engine()).vibrate(step.milliseconds);
        co_await WaitForSeconds{step.waitSeconds};
    }
    // The last step waits only half a second of its 2000 ms, so this cuts off a vibration still
    // running.
    Vibrator::of(engine()).cancel();
}

const FieldTableBase& VibrationTest::fields() {
    static const FieldTable<VibrationTest> table{
        "Plays the device's vibration lengths in turn once, from its first frame."};
    return table;
}

} // namespace gyrix
