#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/SceneDescription.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// Notes every collision and trigger callback its object receives, and the
// step count it saw (callbacks come after the step that found the contact).
class Recorder : public Component {
    GYRIX_COMPONENT(Recorder)
public:
    std::vector<Collision> collisions;
    // One element per entry, so a collider that comes back is listed again. The pointers are good
    // only while the colliders' objects live.
    std::vector<Collider*> triggers;
    // Stores a copy, so that tests can read the contacts long after the callback has returned.
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
};

// Hides the object it collides with and destroys its own.
class Hider : public Component {
    GYRIX_COMPONENT(Hider)
public:
    // Static, because the component dies with its object while the test still needs the count. It
    // outlives a test too, so a test must reset it first.
    static inline int calls = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++calls;
        c.other->setActive(false);
        // Comes last: nothing of this component is used after its own object has been given up.
        engine().destroy(gameObject());
    }
};

struct PhysicsWorldTest : ::testing::Test {
    Engine engine;
    // Physics is installed before a test creates its first object.
    PhysicsWorldTest() { installPhysics(engine); }

    void run(float seconds) {
        // Rounds instead of truncating, so a product that lands just under a whole number, as
        // floats may, does not lose a frame: 0.1 s gives 6 frames.
        int frames = int(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            engine.frame(1.0f / 60.0f);
    }
    // Has no Rigidbody, so it is static unless the caller adds one. A test that wants to see its
    // callbacks must add a Recorder as well.
    GameObject& box(const char* name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // Always carries a Rigidbody and a Recorder, which is why tests dereference both without a
    // check.
    GameObject& sphere(const char* name, glm::vec3 pos, float radius) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().radius = radius;
        o.addComponent<Rigidbody>();
        o.addComponent<Recorder>();
        return o;
    }
};

} // namespace

TEST_F(PhysicsWorldTest, DroppedSphereComesToRestOnStaticBox) {
    GameObject& ground = box("ground", {0, 0, 0}, {10, 1, 10});
    // The static side needs its own Recorder to show that it is told of the landing too.
    ground.addComponent<Recorder>();
    GameObject& ball = sphere("ball", {0.3f, 5, -0.2f}, 0.5f);
    // The fall of 4 m takes about 0.9 s; the rest is time to settle, and to show that lying in
    // contact brings no further enter callbacks.
    run(3.0f);
    // Resting on the top face (y = 0.5) with its radius below its centre.
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0.3f, 0.01f);
    EXPECT_LT(glm::length(ball.getComponent<Rigidbody>()->velocity()), 0.05f);
    // One landing, reported to both sides, the normal out of the other body.
    auto& onBall = ball.getComponent<Recorder>()->collisions;
    auto& onGround = ground.getComponent<Recorder>()->collisions;
    // Sizes are asserted, not just expected, because the elements are indexed below.
    ASSERT_EQ(onBall.size(), 1u);
    ASSERT_EQ(onGround.size(), 1u);
    EXPECT_EQ(onBall[0].other, &ground);
    EXPECT_EQ(onBall[0].otherCollider, ground.getComponent<BoxCollider>());
    EXPECT_EQ(onGround[0].other, &ball);
    ASSERT_FALSE(onBall[0].contacts.empty());
    EXPECT_NEAR(onBall[0].contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(onGround[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onBall[0].contacts[0].point.y, 0.5f, 0.05f);
    // The ball hit the ground falling at about sqrt(2 g h).
    EXPECT_NEAR(onBall[0].relativeVelocity.y, -std::sqrt(2 * 9.81f * 3.5f), 0.8f);
}

TEST_F(PhysicsWorldTest, BodyPushedOffAnEdgeEntersTheTriggerBelowOnce) {
    GameObject& platform = box("platform", {0, 0, 0}, {4, 1, 4});
    // Spans y = -7 to -5 and is 40 wide, so the unit still meets it after drifting sideways during
    // the fall.
    GameObject& fall = box("fall", {0, -6, 0}, {40, 2, 40}, true);
    fall.addComponent<Recorder>();
    GameObject& unit = engine.createObject("unit");
    // The platform's top is at 0.5 and the unit is 1 high, so it starts just touching, with
    // nothing to fall.
    unit.transform().setPosition({0, 1, 0});
    unit.addComponent<BoxCollider>().size = {1, 1, 1};
    auto& rb = unit.addComponent<Rigidbody>();
    auto& onUnit = unit.addComponent<Recorder>();
    run(0.5f); // settles on the platform
    // Checked before the push, so an entry found later must come from the fall.
    EXPECT_TRUE(fall.getComponent<Recorder>()->triggers.empty());
    rb.AddForce({8, 0, 0}, ForceMode::Impulse);
    run(4.0f); // off the edge, through the volume and on down
    auto& onFall = fall.getComponent<Recorder>()->triggers;
    ASSERT_EQ(onFall.size(), 1u);
    EXPECT_EQ(onFall[0], unit.getComponent<BoxCollider>());
    ASSERT_EQ(onUnit.triggers.size(), 1u);
    EXPECT_EQ(onUnit.triggers[0], fall.getComponent<BoxCollider>());
    EXPECT_LT(unit.transform().position().y, -8.0f); // a trigger does not stop it
    // The static platform never counts as entering the static volume.
    for (Collider* c : onFall)
        EXPECT_NE(&c->gameObject(), &platform);
}

TEST_F(PhysicsWorldTest, CollidingBodiesEachHearOneEnterWithNormalOutOfTheOther) {
    // Without gravity the spheres stay on the x axis and meet head on, which makes the normals and
    // speeds below exact enough to check.
    Physics::setGravity(engine, {0, 0, 0});
    GameObject& left = sphere("left", {-3, 0, 0}, 0.5f);
    GameObject& right = sphere("right", {3, 0, 0}, 0.5f);
    for (GameObject* o : {&left, &right})
        o->getComponent<Rigidbody>()->restitution = 1;
    left.getComponent<Rigidbody>()->setVelocity({4, 0, 0});
    right.getComponent<Rigidbody>()->setVelocity({-2, 0, 0});
    // The centres are 6 apart and touch at 1, closing at 6 m/s: contact comes after about 0.83 s,
    // and the rest shows that the bounce is not reported twice.
    run(2.0f);
    auto& onLeft = left.getComponent<Recorder>()->collisions;
    auto& onRight = right.getComponent<Recorder>()->collisions;
    ASSERT_EQ(onLeft.size(), 1u);
    ASSERT_EQ(onRight.size(), 1u);
    EXPECT_EQ(onLeft[0].other, &right);
    EXPECT_EQ(onRight[0].other, &left);
    EXPECT_EQ(onRight[0].otherCollider, left.getComponent<SphereCollider>());
    ASSERT_FALSE(onLeft[0].contacts.empty());
    ASSERT_FALSE(onRight[0].contacts.empty());
    EXPECT_NEAR(onLeft[0].contacts[0].normal.x, -1.0f, 1e-3f); // out of right, towards left
    EXPECT_NEAR(onRight[0].contacts[0].normal.x, 1.0f, 1e-3f); // out of left, towards right
    // 4 - (-2) = 6 uses the velocities before the bounce. Taken after it, the difference would be
    // -2 - 4 = -6, so the sign tells the two apart.
    EXPECT_NEAR(onLeft[0].relativeVelocity.x, 6.0f, 1e-3f);    // own velocity minus the other's
    EXPECT_NEAR(onRight[0].relativeVelocity.x, -6.0f, 1e-3f);
    // An elastic bounce of equal masses swaps their velocities.
    EXPECT_NEAR(left.getComponent<Rigidbody>()->velocity().x, -2.0f, 0.1f);
    EXPECT_NEAR(right.getComponent<Rigidbody>()->velocity().x, 4.0f, 0.1f);
}

// Two bodies in contact bounce with the average of their restitutions, which
// each world works out itself: Bullet's process-wide material callbacks are
// left as Bullet has them.
TEST_F(PhysicsWorldTest, ABounceTakesTheAverageOfBothRestitutions) {
    struct Case {
        float left, right;           // restitutions
        float leftAfter, rightAfter; // x velocities after the bounce
    } cases[] = {{1.0f, 0.0f, -0.5f, 2.5f}, {0.6f, 0.2f, -0.2f, 2.2f}};
    for (const Case& c : cases) {
        Engine world;
        installPhysics(world);
        Physics::setGravity(world, {0, 0, 0});
        auto ball = [&world](const char* name, float x, float restitution, float speed) {
            GameObject& o = world.createObject(name);
            o.transform().setPosition({x, 0, 0});
            o.addComponent<SphereCollider>().radius = 0.5f;
            auto& rb = o.addComponent<Rigidbody>();
            rb.restitution = restitution;
            rb.setVelocity({speed, 0, 0});
            return &rb;
        };
        // Equal masses meeting at 6 m/s: their centre of mass moves at 1 m/s.
        Rigidbody* left = ball("left", -3, c.left, 4);
        Rigidbody* right = ball("right", 3, c.right, -2);
        for (int i = 0; i < 120; ++i)
            world.frame(1.0f / 60.0f);
        EXPECT_NEAR(left->velocity().x, c.leftAfter, 0.1f) << c.left << " against " << c.right;
        EXPECT_NEAR(right->velocity().x, c.rightAfter, 0.1f) << c.left << " against " << c.right;
    }
    EXPECT_EQ(gCalculateCombinedRestitutionCallback,
              &btManifoldResult::calculateCombinedRestitution);
    EXPECT_EQ(gCalculateCombinedFrictionCallback, &btManifoldResult::calculateCombinedFriction);
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsUntilSwitchedToDynamic) {
    GameObject& unit = sphere("unit", {0, 5, 0}, 0.5f);
    auto& rb = *unit.getComponent<Rigidbody>();
    // Set before the first frame, so no step ever sees the sphere as a dynamic body.
    rb.setKinematic(true);
    run(1.0f);
    EXPECT_FLOAT_EQ(unit.transform().position().y, 5.0f);
    // It follows its transform while kinematic.
    unit.transform().setPosition({2, 6, 0});
    run(0.1f);
    EXPECT_FLOAT_EQ(unit.transform().position().y, 6.0f);
    rb.setKinematic(false);
    run(0.5f);
    // Free fall from rest: about g t^2 / 2 = 1.2 m.
    EXPECT_NEAR(unit.transform().position().y, 6.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    // The earlier jump from x = 0 to x = 2 must not turn into sideways speed once the body is
    // dynamic.
    EXPECT_NEAR(unit.transform().position().x, 2.0f, 1e-4f);
    // Half a second of fall gives about 4.9 m/s; the bound leaves room for where the steps fall.
    EXPECT_LT(rb.velocity().y, -4.0f);
}

TEST_F(PhysicsWorldTest, DownwardRayHitsTheUpperOfTwoStackedColliders) {
    // Seen from the ray's start at y = 10, the sensor's top is at 4.5 (distance 5.5), the upper
    // box's at 1.5 (8.5) and this one's at 0.5 (9.5). A limit of 8 therefore ends above the upper
    // box.
    box("lower", {0, 0, 0}, {2, 1, 2}).tag = "GroundTile";
    GameObject& upper = box("upper", {0, 1, 0}, {1, 1, 1});
    upper.tag = "TileHolder";
    box("sensor", {0, 4, 0}, {3, 1, 3}, true);

    struct Case {
        const char* what;
        bool hitTriggers;
        float maxDistance;
        const char* tag; // null: no hit
        float distance;
    };
    for (const Case& c : {Case{"past the trigger", false, 100.0f, "TileHolder", 8.5f},
                          Case{"trigger counts", true, 100.0f, "Untagged", 5.5f},
                          Case{"too short", false, 8.0f, nullptr, 0.0f}}) {
        SCOPED_TRACE(c.what);
        auto hit =
            Physics::raycast(engine, {{0.2f, 10, 0.1f}, {0, -1, 0}}, c.maxDistance, c.hitTriggers);
        // No tag means that no hit is expected, and the checks after this need one.
        if (!c.tag) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject->tag, c.tag);
        EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.y, 10 - c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    }
    // Moved by code, the collider is found at its new place without waiting for a step.
    upper.transform().setPosition({5, 1, 0});
    auto hit = Physics::raycast(engine, {{0.2f, 10, 0.1f}, {0, -1, 0}}, 100.0f, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->tag, "GroundTile");
    // At x = 5 only the moved box is in the way: the lower one ends at x = 1 and the sensor at
    // 1.5.
    EXPECT_EQ(Physics::raycastAll(engine, {{5, 10, 0}, {0, -1, 0}}).size(), 1u);
}

TEST_F(PhysicsWorldTest, NoStepsWhileTimeScaleIsZero) {
    GameObject& ball = sphere("ball", {0, 5, 0}, 0.5f);
    run(1.0f);
    EXPECT_EQ(Physics::stepCount(engine), 50); // 1 s of game time owes 50 steps of 0.02 s
    float y = ball.transform().position().y;
    engine.time().setTimeScale(0);
    run(1.0f);
    // The frames still ran; only game time stood still, so no steps were owed and none are caught
    // up later.
    EXPECT_EQ(Physics::stepCount(engine), 50);
    EXPECT_FLOAT_EQ(ball.transform().position().y, y);
    engine.time().setTimeScale(2);
    run(0.5f);
    // Half a second at double speed is 1 s of game time, which adds 50 steps to the earlier 50.
    EXPECT_EQ(Physics::stepCount(engine), 100);
    EXPECT_LT(ball.transform().position().y, y);
}

TEST_F(PhysicsWorldTest, ForceActsForOneStepAndImpulseAtOnce) {
    Physics::setGravity(engine, {0, 0, 0});
    GameObject& a = sphere("a", {0, 0, 0}, 0.5f);
    auto& rb = *a.getComponent<Rigidbody>();
    rb.mass = 2;
    rb.AddForce({100, 0, 0}); // 100 N for one step of 0.02 s on 2 kg: 1 m/s
    // Covers about five steps. A force that stayed on would reach about 5 m/s instead of 1.
    run(0.1f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
    rb.AddForce({0, 0, 4}, ForceMode::Impulse); // 4 N s on 2 kg: 2 m/s at once
    // No frame runs in between, so the impulse must show in the velocity straight away.
    EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-4f);
}

// Each call of simulate has an engine of its own, so nothing can carry over from the first run to
// the second.
TEST(PhysicsDeterminism, SameInputsGiveTheSameWorld) {
    auto simulate = [] {
        Engine engine;
        installPhysics(engine);
        GameObject& ground = engine.createObject("ground");
        ground.addComponent<BoxCollider>().size = {20, 1, 20};
        std::vector<GameObject*> balls;
        for (int i = 0; i < 12; ++i) {
            GameObject& b = engine.createObject("b");
            // Four columns in x and three rows in z, each body 0.9 higher than the last, so they
            // land one after another. For i = 5 the position is (-0.3, 6.5, 0.6); i / 4 is meant
            // as integer division.
            b.transform().setPosition(
                {float(i % 4) * 0.7f - 1, 2.0f + float(i) * 0.9f, float(i / 4) * 0.6f});
            b.addComponent<CylinderCollider>();
            b.addComponent<Rigidbody>().setAngularVelocity({0, 20, 0});
            balls.push_back(&b);
        }
        for (int f = 0; f < 180; ++f)
            engine.frame(1.0f / 60.0f);
        // Positions are copied out because the engine and its objects end with this call.
        std::vector<glm::vec3> out;
        for (GameObject* b : balls)
            out.push_back(b->transform().position());
        return out;
    };
    // Compares exactly, without a tolerance: the smallest difference in any coordinate fails.
    EXPECT_EQ(simulate(), simulate());
}

TEST_F(PhysicsWorldTest, ChildColliderIsPartOfTheParentsBody) {
    GameObject& ground = box("ground", {0, 0, 0}, {10, 1, 10});
    GameObject& unit = engine.createObject("unit");
    unit.transform().setPosition({0, 4, 0});
    auto& onUnit = unit.addComponent<Recorder>();
    // The body exists before the child and its collider do, so the collider has to join it
    // afterwards.
    unit.addComponent<Rigidbody>();
    GameObject& foot = engine.createObject("foot", &unit.transform());
    foot.transform().localPosition = {0, -1, 0};
    auto& footCollider = foot.addComponent<SphereCollider>();
    footCollider.radius = 0.5f;
    auto& onFoot = foot.addComponent<Recorder>();
    run(3.0f);
    // The foot rests on the ground, the body's origin a metre above it.
    EXPECT_NEAR(foot.transform().position().y, 1.0f, 0.03f);
    // The ground's top at 0.5 plus the foot's radius of 0.5 puts the foot at 1, and the unit is 1
    // above its foot.
    EXPECT_NEAR(unit.transform().position().y, 2.0f, 0.03f);
    // The collider's object and the body's object both hear of the landing.
    ASSERT_EQ(onFoot.collisions.size(), 1u);
    ASSERT_EQ(onUnit.collisions.size(), 1u);
    EXPECT_EQ(onUnit.collisions[0].other, &ground);
    EXPECT_EQ(footCollider.attachedRigidbody(), unit.getComponent<Rigidbody>());
    // A ray finds the child collider and names its object.
    auto hit = Physics::raycast(engine, {{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &foot);
}

TEST_F(PhysicsWorldTest, TriggersSeeBodiesButNotStaticColliders) {
    struct Case {
        const char* what;
        bool body;
        bool kinematic;
        size_t entries;
    };
    for (const Case& c :
         {Case{"dynamic body", true, false, 1}, Case{"kinematic body", true, true, 1},
          Case{"static collider", false, false, 0}}) {
        SCOPED_TRACE(c.what);
        // A new world for each case, which hides nothing of the fixture's engine but leaves it
        // unused; bodies and entries of one case cannot reach the next.
        Engine e;
        installPhysics(e);
        // Keeps the dynamic body at the height of the zone, as the kinematic one is anyway.
        Physics::setGravity(e, {0, 0, 0});
        GameObject& zone = e.createObject("zone");
        zone.addComponent<BoxCollider>().isTrigger = true;
        auto& onZone = zone.addComponent<Recorder>();
        GameObject& mover = e.createObject("mover");
        mover.transform().setPosition({-3, 0, 0});
        mover.addComponent<SphereCollider>().radius = 0.25f;
        if (c.body) mover.addComponent<Rigidbody>().setKinematic(c.kinematic);
        // Moved by code through the zone and out again, then back in.
        for (int i = 0; i <= 120; ++i) {
            // Runs from -3 at i = 0 through 0 at i = 30 to 3 at i = 60, then back through 0 at i =
            // 90 to -3. The move per frame is 0.1 and at most two frames pass between steps, so
            // the zone is not jumped over.
            float x = i <= 60 ? -3 + 0.1f * float(i) : 3 - 0.1f * float(i - 60);
            mover.transform().setPosition({x, 0, 0});
            e.frame(1.0f / 60.0f);
        }
        // The count is 2 for a body and 0 for the static collider; leaving the zone adds nothing.
        EXPECT_EQ(onZone.triggers.size(), 2 * c.entries); // in, out, in again
    }
}

TEST_F(PhysicsWorldTest, CallbacksMaySwitchObjectsOffAndDestroyThem) {
    // A's handler hides B and destroys itself; B (hidden) hears nothing and
    // the world goes on without either.
    Physics::setGravity(engine, {0, 0, 0});
    GameObject& a = sphere("a", {-2, 0, 0}, 0.5f);
    GameObject& b = sphere("b", {2, 0, 0}, 0.5f);
    a.addComponent<Hider>();
    Hider::calls = 0;
    a.getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    b.getComponent<Rigidbody>()->setVelocity({-3, 0, 0});
    // Tells when the object is gone. The plain reference a must not be used after the loop.
    Ref<GameObject> aRef = &a;
    // The spheres touch after about half a second (a gap of 3 closing at 6 m/s), so 60 frames are
    // enough and the loop cannot hang if the object survives.
    for (int i = 0; i < 60 && aRef; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_EQ(Hider::calls, 1);
    EXPECT_TRUE(b.getComponent<Recorder>()->collisions.empty());
    run(0.5f);
    EXPECT_FALSE(aRef);
    // The ray runs along the line on which both spheres moved, so it would hit either if it were
    // still in the world.
    EXPECT_FALSE(Physics::raycast(engine, {{-5, 0, 0}, {1, 0, 0}}, 20.0f));
    b.setActive(true); // back in the world where it was
    auto hit = Physics::raycast(engine, {{-5, 0, 0}, {1, 0, 0}}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &b);
}

TEST_F(PhysicsWorldTest, ComponentsLoadFromSceneDescriptions) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "tile", "components": [{"type": "BoxCollider", "size": [2, 0.5, 2], "center": [0, -0.25, 0]}]},
      {"name": "top", "position": [0, 3, 0], "components": [
        {"type": "CylinderCollider", "radius": 0.4, "height": 0.8},
        {"type": "Rigidbody", "mass": 2.5, "isKinematic": true, "freezeRotationX": true}]},
      {"name": "fall", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
      {"name": "arena", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
        "indices": [0, 2, 1]}]}]})");
    // Written by the scene builders, which hold it by reference and run during loadScene, so it is
    // read only after that call.
    bool ok = false;
    engine.scenes().registerScene(
        "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, scene, "s.json"); });
    engine.scenes().loadScene("s");
    ASSERT_TRUE(ok);
    auto* tile = engine.find("tile")->getComponent<BoxCollider>();
    EXPECT_EQ(tile->size, glm::vec3(2, 0.5f, 2));
    EXPECT_EQ(tile->center, glm::vec3(0, -0.25f, 0));
    auto* rb = engine.find("top")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 2.5f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(rb->freezeRotationX);
    EXPECT_FLOAT_EQ(engine.find("top")->getComponent<CylinderCollider>()->radius, 0.4f);
    EXPECT_TRUE(engine.find("fall")->getComponent<SphereCollider>()->isTrigger);
    EXPECT_EQ(engine.find("arena")->getComponent<MeshCollider>()->indices.size(), 3u);
    // The tile's top is at y = 0 (its centre is a quarter below the origin).
    auto hit = Physics::raycast(engine, {{0.5f, 1, 0.5f}, {0, -1, 0}}, 10.0f, false);
    // The ray starts inside the trigger sphere of radius 3 around the origin, so triggers are left
    // out of the search.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);

    // Created only now, so it does not hold messages from the good scene.
    LogCapture log;
    nlohmann::json bad = nlohmann::json::parse(
        R"({"objects": [{"name": "x", "components": [{"type": "SphereCollider", "radius": -1}]}]})");
    engine.scenes().registerScene(
        "bad", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, bad, "bad.json"); });
    engine.scenes().loadScene("bad");
    // Was true after the first load, so false shows that the second builder ran and refused the
    // negative radius.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("radius"));
}
