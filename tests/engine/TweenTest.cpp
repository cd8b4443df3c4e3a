/*
 * Checks a Tween that carries a game object between two local positions and back once per period.
 * The fixture builds an engine with one tweened object, steps it in frames of 1/60 s and compares
 * the object's local position with a share of the way between the ends. Further tests cover
 * parenting, removing and disabling the tween, and reading its fields from a scene description.
 */
#include "engine/visuals/Tween.h"

#include "CaseName.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

const glm::vec3 from{-2, 1, 0}, to{2, 3, 0};

struct TweenFixture : ::testing::Test {
    // Members are initialized in this order: the object needs the engine, and the tween needs the
    // object.
    Engine engine;
    GameObject& pointer = engine.createObject("pointer");
    Tween& tween = pointer.addComponent<Tween>();
    TweenFixture() {
        tween.from = from;
        tween.to = to;
        tween.period = 2.0f;
    }
    void run(double seconds) {
        // Rounded, so that a product a hair under a whole number does not lose a frame; 0.25 s
        // gives 15 frames.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i)
            engine.frame(1.0f / 60.0f);
    }
    void expectAt(float towardsTo) {
        glm::vec3 expected = glm::mix(from, to, towardsTo);
        glm::vec3 at = pointer.transform().localPosition;
        EXPECT_NEAR(at.x, expected.x, 1e-3);
        EXPECT_NEAR(at.y, expected.y, 1e-3);
        EXPECT_NEAR(at.z, expected.z, 1e-3);
    }
};

struct PhaseCase {
    Tween::Ease ease;
    float timeScale;
    double realSeconds; // run for this long, period 2 s of game time
    float towardsTo;    // 0 at `from`, 1 at `to`
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PhaseCase.
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << (c.ease == Tween::Ease::Linear ? "linear" : "in-out sine") << ", time scale "
        << c.timeScale << ", after " << c.realSeconds << " s";
}

class TweenPhase : public TweenFixture, public ::testing::WithParamInterface<PhaseCase> {};

} // namespace

TEST_P(TweenPhase, GoesThereAndBackOncePerPeriod) {
    const PhaseCase& c = GetParam();
    tween.ease = c.ease;
    engine.time().setTimeScale(c.timeScale);
    run(c.realSeconds);
    expectAt(c.towardsTo);
}

using E = Tween::Ease;
// Linear after 4.5 s is 2.25 periods, a quarter into the third: 0.5. In-out sine after 0.25 s is a
// quarter of the way out in time: (1 - cos 45°) / 2 = 0.14645. With game time stopped the pointer
// is still expected at `from`, though the fixture itself never puts it there.
INSTANTIATE_TEST_SUITE_P(
    Phases, TweenPhase,
    ::testing::Values(PhaseCase{E::Linear, 1, 0.5, 0.5f}, // a quarter: half way out
                      PhaseCase{E::Linear, 1, 1.0, 1.0f}, // half: at the far end
                      PhaseCase{E::Linear, 1, 1.5, 0.5f}, // three quarters: half way back
                      PhaseCase{E::Linear, 1, 2.0, 0.0f}, // a full period: home again
                      PhaseCase{E::Linear, 1, 4.5, 0.5f}, // and so on, cycle after cycle
                      PhaseCase{E::Linear, 2, 0.5, 1.0f}, // game time runs twice as fast
                      PhaseCase{E::Linear, 0, 0.5, 0.0f}, // stopped game time, still pointer
                      PhaseCase{E::InOutSine, 1, 0.5, 0.5f},
                      PhaseCase{E::InOutSine, 1, 0.25, 0.14645f}, // slow near the ends
                      PhaseCase{E::InOutSine, 1, 1.0, 1.0f}),
    test::PrintedName());

TEST_F(TweenFixture, MovesRelativeToItsParent) {
    GameObject& bar = engine.createObject("bar");
    bar.transform().localPosition = {10, 0, 0};
    pointer.transform().setParent(&bar.transform(), false);
    run(1.0);
    expectAt(1.0f);
    glm::vec3 world = pointer.transform().position();
    // The tween writes the local position, so the far end, x = 2, lies at 10 + 2 in the world.
    EXPECT_NEAR(world.x, 12, 1e-3);
}

TEST_F(TweenFixture, RemovedTweenLeavesTheObjectWhereItIs) {
    run(0.5);
    engine.destroy(tween);
    run(1.0);
    expectAt(0.5f);
    EXPECT_EQ(pointer.getComponent<Tween>(), nullptr);
}

TEST_F(TweenFixture, DisabledTweenHoldsItsPlaceAndResumes) {
    run(0.5);
    tween.setEnabled(false);
    run(1.0);
    expectAt(0.5f);
    tween.setEnabled(true);
    run(0.5);
    // 0.5 s before and 0.5 s after make 1 s, the far end; had the disabled second counted too, 2 s
    // would have brought it home.
    expectAt(1.0f);
}

TEST(TweenScene, ReadsItsFieldsAndRejectsBadOnes) {
    Engine engine;
    LogCapture log;
    installTween(engine);
    auto load = [&](const std::string& fields) {
        nlohmann::json j = nlohmann::json::parse(
            R"({"objects": [{"name": "P", "components": [{"type": "Tween", )" + fields + "}]}]}");
        // The builder refers to this call's j and ok, so the scene must be loaded before the call
        // returns.
        bool ok = false;
        engine.scenes().registerScene(
            "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, j, "s.json"); });
        engine.scenes().loadScene("s");
        return ok;
    };
    ASSERT_TRUE(load(R"("from": [0, 1, 0], "to": [4, 1, 0], "period": 3, "ease": "inOutSine")"));
    Tween* t = engine.findObjectOfType<Tween>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->from, glm::vec3(0, 1, 0));
    EXPECT_EQ(t->to, glm::vec3(4, 1, 0));
    EXPECT_FLOAT_EQ(t->period, 3.0f);
    EXPECT_EQ(t->ease, Tween::Ease::InOutSine);

    EXPECT_FALSE(load(R"("period": 0)"));
    EXPECT_TRUE(log.contains("component Tween, field 'period': must be > 0 s (got 0)"));
    EXPECT_FALSE(load(R"("ease": "bounce")"));
    EXPECT_TRUE(
        log.contains("component Tween, field 'ease': 'bounce' is not one of linear, inOutSine"));
}
