#include "engine/navigation/Navigation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

enum class Drive { DynamicBody, KinematicBody, TransformOnly };

// What the battle's fighter does on contact: agent off, pushed away along the
// contact normal by a one-step force.
class Fighter : public Component {
    GYRIX_COMPONENT(Fighter)
public:
    int hits = 0;
    glm::vec3 normal{0.0f};
    void OnCollisionEnter(const Collision& c) override {
        if (!c.other->getComponent<Fighter>()) return;
        ++hits;
        normal = c.contacts.at(0).normal;
        gameObject().getComponent<NavMeshAgent>()->setEnabled(false);
        gameObject().getComponent<Rigidbody>()->AddForce(normal * 300.0f);
    }
};

// A 20 x 20 m floor (top at y = 0) with a wall across most of it: from
// (-5, -5) to (5, -5) the way leads around the wall's open end at z > 4.
struct Arena : ::testing::Test {
    Engine engine;
    LogCapture log;

    Arena() {
        installPhysics(engine);
        installNavigation(engine);
        engine.scenes().registerScene("Arena", [](SceneBuilder& b) {
            GameObject& floor = b.create("floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<BoxCollider>().size = {20, 1, 20};
            floor.addComponent<NavMeshSurface>();
            GameObject& wall = b.create("wall", &floor.transform());
            wall.transform().localPosition = {0, 2, -3};
            wall.addComponent<BoxCollider>().size = {1, 3, 14};
        });
        engine.scenes().loadScene("Arena");
    }

    void run(float seconds) {
        int frames = int(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            engine.frame(1.0f / 60.0f);
    }
    // Runs until the unit is within `near` of `goal` (ground distance), up to `limit` seconds.
    bool runUntilNear(GameObject& unit, glm::vec3 goal, float near, float limit,
                      float* maxZ = nullptr) {
        for (int i = 0; i < int(limit * 60); ++i) {
            engine.frame(1.0f / 60.0f);
            glm::vec3 p = unit.transform().position();
            if (maxZ) *maxZ = std::max(*maxZ, p.z);
            if (glm::length(glm::vec2(p.x - goal.x, p.z - goal.z)) < near) return true;
        }
        return false;
    }
    GameObject& unit(const char* name, glm::vec3 pos, Drive drive = Drive::DynamicBody) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        if (drive != Drive::TransformOnly) {
            o.addComponent<CylinderCollider>();
            auto& rb = o.addComponent<Rigidbody>();
            rb.freezeRotationX = rb.freezeRotationZ = true;
            rb.setKinematic(drive == Drive::KinematicBody);
        }
        auto& agent = o.addComponent<NavMeshAgent>();
        agent.speed = 4;
        agent.acceleration = 20;
        agent.baseOffset = drive == Drive::TransformOnly ? 0.0f : 0.5f;
        return o;
    }
};

} // namespace

TEST_F(Arena, AgentReachesDestinationAroundTheWall) {
    ASSERT_TRUE(Navigation::hasNavMesh(engine)); // built when the scene was activated
    for (Drive drive : {Drive::DynamicBody, Drive::KinematicBody, Drive::TransformOnly}) {
        SCOPED_TRACE(int(drive));
        GameObject& u = unit("unit", {-5, 0.5f, -5}, drive);
        auto& agent = *u.getComponent<NavMeshAgent>();
        ASSERT_TRUE(agent.isOnNavMesh());
        ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
        float maxZ = -100;
        EXPECT_TRUE(runUntilNear(u, {5, 0, -5}, 0.3f, 15.0f, &maxZ));
        EXPECT_GT(maxZ, 3.5f); // went round the wall's end, not through it
        run(1.0f);
        EXPECT_LT(agent.remainingDistance(), 0.3f);
        EXPECT_LT(
            glm::length(glm::vec2(u.transform().position().x - 5, u.transform().position().z + 5)),
            0.3f);
        engine.destroy(u);
        run(0.1f);
    }
    EXPECT_EQ(log.count("not on the navigation mesh"), 0u);
}

TEST_F(Arena, DisabledAgentLeavesTheBodyToPhysicsAndResumesFromWhereItIs) {
    GameObject& u = unit("unit", {-6, 0.5f, 6});
    auto& agent = *u.getComponent<NavMeshAgent>();
    auto& rb = *u.getComponent<Rigidbody>();
    agent.SetDestination({6, 0, 6});
    run(1.0f);
    EXPECT_GT(rb.velocity().x, 3.0f); // steered towards +x

    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    rb.setVelocity({0, 0, 0});
    rb.AddForce({0, 0, -6}, ForceMode::Impulse); // a hit pushes it sideways
    glm::vec3 before = u.transform().position();
    run(1.5f);
    glm::vec3 pushed = u.transform().position();
    EXPECT_LT(pushed.z, before.z - 1.0f);        // physics moved it
    EXPECT_NEAR(pushed.x, before.x, 0.2f);       // nobody steered it on towards x = 6
    EXPECT_LT(glm::length(rb.velocity()), 0.5f); // friction stopped it

    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    run(0.1f);
    // It starts where the push left it, not where the agent was switched off.
    EXPECT_NEAR(u.transform().position().z, pushed.z, 0.3f);
    EXPECT_TRUE(runUntilNear(u, {6, 0, 6}, 0.3f, 10.0f)); // the kept destination
}

TEST_F(Arena, AgentEnabledOffTheMeshStaysInactive) {
    GameObject& u = unit("stray", {40, 0.5f, 40});
    auto& agent = *u.getComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
    run(1.0f); // falls, nothing steers it
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_NEAR(u.transform().position().x, 40.0f, 1e-3f);
    EXPECT_EQ(log.count("'stray' is not on the navigation mesh"), 1u);
}

TEST_F(Arena, BodyPushedOffTheEdgeDropsOutOfTheMesh) {
    GameObject& u = unit("unit", {8, 0.5f, 8});
    auto& agent = *u.getComponent<NavMeshAgent>();
    agent.SetDestination({-8, 0, 8});
    run(0.2f);
    ASSERT_TRUE(agent.isOnNavMesh());
    u.getComponent<Rigidbody>()->AddForce({0, 3, 40}, ForceMode::Impulse);
    run(2.0f);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_LT(u.transform().position().y, -3.0f); // fell: the agent did not hold it up
    EXPECT_EQ(log.count("left the navigation mesh"), 1u);
}

TEST_F(Arena, ASceneSwitchRebuildsTheMeshForTheNewScenesAgents) {
    // A smaller arena, 10 m across, whose unit stands where the old floor had none.
    engine.scenes().registerScene("Ring", [](SceneBuilder& b) {
        GameObject& floor = b.create("ring");
        floor.transform().setPosition({30, -0.5f, 0});
        auto& c = floor.addComponent<CylinderCollider>();
        c.radius = 5;
        c.height = 1;
        floor.addComponent<NavMeshSurface>();
        GameObject& u = b.create("fighter");
        u.transform().setPosition({31, 0.5f, 1});
        u.addComponent<CylinderCollider>();
        u.addComponent<Rigidbody>();
        u.addComponent<NavMeshAgent>();
    });
    engine.scenes().loadScene("Ring");
    ASSERT_TRUE(Navigation::hasNavMesh(engine));
    auto* agent = engine.findObjectOfType<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(log.count("navigation mesh"), 0u); // not even for a moment on the old one
    auto at = Navigation::samplePosition(engine, {33, 1, 0}, 2.0f);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->y, 0.0f, 0.2f);
    EXPECT_FALSE(Navigation::samplePosition(engine, {0, 1, 0}, 2.0f)); // the old floor is gone
    EXPECT_TRUE(agent->SetDestination({27, 0, -1}));
    EXPECT_TRUE(runUntilNear(agent->gameObject(), {27, 0, -1}, 0.3f, 5.0f));
}

// A level change brings the same floor again and keeps its mesh; a floor
// whose size or build settings differ must not get the kept one.
TEST_F(Arena, AReloadKeepsTheMeshOnlyForUnchangedGeometryAndSettings) {
    auto floorScene = [this](const char* name, float size, float agentRadius) {
        engine.scenes().registerScene(name, [size, agentRadius](SceneBuilder& b) {
            GameObject& floor = b.create("floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<BoxCollider>().size = {size, 1, size};
            floor.addComponent<NavMeshSurface>().agentRadius = agentRadius;
        });
    };
    floorScene("same", 20, 0.5f);
    floorScene("wide", 40, 0.5f);
    floorScene("eroded", 20, 2.0f);
    auto onMesh = [this](glm::vec3 p) {
        return Navigation::samplePosition(engine, p, 0.3f).has_value();
    };
    const glm::vec3 farOut{15, 0, 15}, nearEdge{9.2f, 0, 0};
    struct Step {
        const char* scene;
        bool farOut, nearEdge;
    };
    for (Step step : {Step{"same", false, true}, Step{"wide", true, true},
                      Step{"eroded", false, false}, Step{"same", false, true}}) {
        SCOPED_TRACE(step.scene);
        engine.scenes().loadScene(step.scene);
        ASSERT_TRUE(Navigation::hasNavMesh(engine));
        EXPECT_EQ(onMesh(farOut), step.farOut);
        EXPECT_EQ(onMesh(nearEdge), step.nearEdge);
    }
}

TEST_F(Arena, SteeredOpponentsMeetAndThePushSeparatesThem) {
    GameObject& a = unit("a", {-6, 0.5f, 6});
    GameObject& b = unit("b", {6, 0.5f, 6});
    auto& fa = a.addComponent<Fighter>();
    auto& fb = b.addComponent<Fighter>();
    auto chase = [&] {
        for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            auto* agent = self->getComponent<NavMeshAgent>();
            agent->setEnabled(true);
            agent->SetDestination(other->transform().position());
        }
    };
    chase();
    for (int i = 0; i < 300 && fa.hits == 0; ++i) {
        if (i % 18 == 0) chase(); // re-aimed every 0.3 s
        engine.frame(1.0f / 60.0f);
    }
    ASSERT_EQ(fa.hits, 1);
    ASSERT_EQ(fb.hits, 1);
    EXPECT_NEAR(fa.normal.x, -1.0f, 0.1f); // out of b, towards a
    EXPECT_NEAR(fb.normal.x, 1.0f, 0.1f);
    run(0.2f);
    float gap = b.transform().position().x - a.transform().position().x;
    EXPECT_GT(gap, 1.5f); // bounced apart, not held together by their agents
    EXPECT_LT(a.getComponent<Rigidbody>()->velocity().x, 0.0f);
    EXPECT_GT(b.getComponent<Rigidbody>()->velocity().x, 0.0f);
    // Back on the chase they meet again.
    for (int i = 0; i < 300 && fa.hits == 1; ++i) {
        if (i % 18 == 0) chase();
        engine.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(fa.hits, 2);
    EXPECT_EQ(fb.hits, 2);
}
