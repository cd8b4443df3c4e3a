/*
 * Runs coroutine routines on a component in fixed steps of 1/60 s and checks when they resume and
 * when they end for good. The fixture owns an engine with one component, whose routines leave
 * their mark in a shared list or in a variable of the test. A test starts its routines first, then
 * runs frames, then reads the marks.
 */
#include "CaseName.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

class Waiter : public Component {
    GYRIX_COMPONENT(Waiter)
public:
    std::vector<std::string> done;
    Routine game(float s) {
        co_await WaitForSeconds{s};
        done.push_back("game");
    }
    Routine real(float s) {
        co_await WaitForSecondsRealtime{s};
        done.push_back("real");
    }
    // Has no end of its own: it stops through its handle or with its object. The counter must
    // outlive the routine, which writes to it in every frame.
    Routine counting(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    Routine until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        done.push_back("until");
    }
};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    // Stays below the engine: members are initialised in order of declaration, and this one needs
    // the engine built.
    Waiter& w = engine.createObject("w").addComponent<Waiter>();
    void run(float seconds) {
        // Rounded, as a float product may fall just short of a whole number: 0.9f * 60 must give
        // 54 frames, not 53.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i)
            engine.frame(1.0f / 60.0f);
    }
};

} // namespace

// Game waits follow the time scale; real waits do not.
struct ScaleCase {
    float scale;
    float after;                   // real seconds run
    std::vector<std::string> done; // routines finished by then (game 1 s, real 1 s)
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "time scale " << c.scale << ", after " << c.after << " s";
}

class RoutineTimeScale : public RoutineFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineTimeScale, GameAndRealWaits) {
    const ScaleCase& c = GetParam();
    engine.time().setTimeScale(c.scale);
    w.StartRoutine(w.game(1.0f));
    w.StartRoutine(w.real(1.0f));
    run(c.after);
    EXPECT_EQ(w.done, c.done);
}

// At scale 2, half a real second is one game second, so only the game wait is over by then. At
// scale 1 neither is over after 0.9 s.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScale,
                         ::testing::Values(ScaleCase{0.0f, 5.0f, {"real"}},
                                           ScaleCase{2.0f, 0.5f, {"game"}},
                                           ScaleCase{2.0f, 1.0f, {"game", "real"}},
                                           ScaleCase{1.0f, 0.9f, {}}),
                         test::PrintedName());

TEST_F(RoutineFixture, StopByHandleAndEndWithObject) {
    int a = 0, b = 0;
    RoutineHandle ha = w.StartRoutine(w.counting(&a));
    w.StartRoutine(w.counting(&b));
    EXPECT_EQ(a, 1); // runs at once up to its first wait
    run(0.1f);
    w.StopRoutine(ha);
    int stoppedAt = a;
    run(0.1f);
    EXPECT_EQ(a, stoppedAt);
    EXPECT_GT(b, stoppedAt);

    engine.destroy(w.gameObject());
    // The count is read only after 3 more frames, so the test does not depend on the frame in
    // which the destruction takes hold.
    run(0.05f);
    int endedAt = b;
    run(0.1f);
    EXPECT_EQ(b, endedAt);
}

TEST_F(RoutineFixture, WaitUntilResumesOnTheFrameTheConditionHolds) {
    bool flag = false;
    w.StartRoutine(w.until(&flag));
    run(1.0f);
    EXPECT_TRUE(w.done.empty());
    flag = true;
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(w.done, std::vector<std::string>{"until"});
}
