/*
 * Checks the vibrator that belongs to an engine, mostly through RecordingVibrator, which keeps a
 * list of calls and tells by the engine's clock whether a motor would be running. The tests move
 * that clock by stepping frames, so durations of seconds need no real waiting. They also cover
 * replacing the vibrator and its lifetime.
 */
#include "engine/haptics/Vibrator.h"

#include "engine/core/Engine.h"
#include "engine/haptics/RecordingVibrator.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

using Call = RecordingVibrator::Call;
using Kind = Call::Kind;

struct VibratorFixture : ::testing::Test {
    Engine engine;
    void run(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i)
            engine.frame(1.0f / 60.0f);
    }
};

} // namespace

TEST_F(VibratorFixture, EngineRecordsEveryCallWithItsTime) {
    auto* recorder = dynamic_cast<RecordingVibrator*>(&Vibrator::of(engine));
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->hasVibrator());
    Vibrator::of(engine).vibrate(100);
    run(5.0);
    Vibrator::of(engine).vibrate(2000);
    run(0.5);
    Vibrator::of(engine).cancel();
    struct Expected {
        Kind kind;
        int milliseconds;
        double at;
    } expected[] = {{Kind::Vibrate, 100, 0.0}, {Kind::Vibrate, 2000, 5.0}, {Kind::Cancel, 0, 5.5}};
    // Stops here on a different count, since the loop indexes the calls by the expected ones.
    ASSERT_EQ(recorder->calls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Call& call = recorder->calls()[i];
        EXPECT_EQ(call.kind, expected[i].kind) << i;
        EXPECT_EQ(call.milliseconds, expected[i].milliseconds) << i;
        EXPECT_NEAR(call.realSeconds, expected[i].at, 1e-4) << i;
    }
}

TEST_F(VibratorFixture, MotorRunsForTheAskedTimeUntilReplacedOrCancelled) {
    // Shares the engine's clock, so stepping the engine moves it on although it is a local object.
    RecordingVibrator motor(engine.time());
    motor.vibrate(250);
    run(0.2);
    EXPECT_TRUE(motor.vibrating());
    run(0.1);
    EXPECT_FALSE(motor.vibrating());

    motor.vibrate(1000);
    run(0.1);
    motor.vibrate(100); // replaces the longer one
    // 0.15 s is past the new 100 ms but well short of the 1000 ms it replaced.
    run(0.15);
    EXPECT_FALSE(motor.vibrating());

    motor.vibrate(2000);
    run(0.5);
    motor.cancel(); // the last one stops after half a second
    EXPECT_FALSE(motor.vibrating());
}

TEST_F(VibratorFixture, DeviceWithoutMotorRecordsButNeverRuns) {
    RecordingVibrator none(engine.time(), false);
    EXPECT_FALSE(none.hasVibrator());
    none.vibrate(500);
    EXPECT_FALSE(none.vibrating());
    EXPECT_EQ(none.calls().size(), 1u);
}

TEST_F(VibratorFixture, SetVibratorIsTheOneTheEngineHands) {
    auto own = std::make_unique<RecordingVibrator>(engine.time(), false);
    // Taken before the move, which leaves own empty.
    Vibrator* set = own.get();
    Vibrator::set(engine, std::move(own));
    EXPECT_EQ(&Vibrator::of(engine), set);
}

TEST(Vibrator, GoesWithItsEngine) {
    auto first = std::make_unique<Engine>();
    Vibrator::of(*first).vibrate(100);
    // Destroyed before the second engine is made, so the address can be reused; calls remembered
    // by address alone would then show up again.
    first.reset();
    auto second = std::make_unique<Engine>(); // may well sit where the first one was
    auto* fresh = dynamic_cast<RecordingVibrator*>(&Vibrator::of(*second));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->calls().empty());
}
