#pragma once

// Internal to the physics system: the Bullet world behind Collider, Rigidbody
// and Physics. Game code uses those headers, never this one.

#include "CylinderContacts.h"
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace gyrix {

class Collider;
class Engine;
class Rigidbody;

// Which kind of world member a Bullet object stands for; its filter group and
// mask follow from it (see PhysicsWorld.cpp).
enum class MemberKind { Dynamic, Kinematic, Static, StaticTrigger, BodyTrigger };

enum class ShapeKind { None, Box, Sphere, Cylinder, Mesh };

// What a Bullet object's user pointer leads to.
struct PhysicsMember {
    uint64_t serial = 0;          // registration order in the world; orders callbacks
    Collider* collider = nullptr; // a collider that is its own Bullet object
    Rigidbody* body = nullptr;    // a rigid body (its colliders are children of its shape)
};

// The world's state for one collider.
struct ColliderBody {
    PhysicsMember member;
    std::unique_ptr<btTriangleMesh> mesh;      // triangles of a static mesh shape
    std::unique_ptr<btCollisionShape> shape;   // the collider's own shape, scale baked in
    std::unique_ptr<btCollisionObject> object; // when it stands alone (static or trigger)
    MemberKind kind = MemberKind::Static;      // of the standalone object
    ShapeKind shapeKind = ShapeKind::None;
    Rigidbody* attachedTo = nullptr; // when it is part of a body's shape
    Rigidbody* owner = nullptr;      // nearest Rigidbody up the tree (triggers too)
    // What the shape was built from; a change rebuilds it.
    glm::vec3 builtScale{0.0f};
    glm::vec4 builtParams{0.0f};
    glm::vec3 builtCenter{0.0f};
    bool builtTrigger = false;
    bool builtForDynamic = false;
    // The pose last given to the standalone object.
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
};

// The world's state for one Rigidbody.
struct RigidbodyState {
    PhysicsMember member;
    std::unique_ptr<btCompoundShape> compound; // more than one collider, or an offset one
    std::unique_ptr<btCollisionShape> empty;   // stands in when the body has no collider
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> colliders; // children of the shape, by compound index
    bool needsRebuild = true;
    bool builtKinematic = false;
    // The pose last written to the transform (dynamic) or taken from it (kinematic).
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocityBeforeStep{0.0f};
    btQuaternion rotationBeforeStep{0, 0, 0, 1};
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of an engine, null when physics is not installed there.
    static PhysicsWorld* of(Engine& engine);
    static void install(Engine& engine);

    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void structureChanged() { dirty_ = true; }

    // Brings Bullet in line with the components: members, shapes, poses of
    // what follows its transform.
    void sync();
    // The Bullet body of a Rigidbody after sync, or null.
    btRigidBody* bulletBody(Rigidbody& rb);
    void kinematicChanged(Rigidbody& rb);

    // The Physics stage: every fixed step game time owes, each with its callbacks.
    void runStage();
    void step();

    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, bool hitTriggers);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, bool hitTriggers);
    std::vector<std::optional<RaycastHit>> raycastBatch(const std::vector<Ray>& rays,
                                                        float maxDistance, bool hitTriggers);
    std::vector<RaycastHit> cast(const Ray& ray, float maxDistance, bool hitTriggers,
                                 bool all); // after sync()

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g) { gravity_ = g; }
    int stepCount() const { return int(stepsRun_); }

private:
    struct ContactEvent;
    struct TriggerEvent;
    struct PairKey {
        uint64_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };

    void reconcile();
    void syncPoses();
    void buildShape(Collider& c, ColliderBody& cb, bool forDynamic);
    void makeStandalone(Collider& c, ColliderBody& cb);
    void dropStandalone(ColliderBody& cb);
    void rebuildBody(Rigidbody& rb);
    void dropBody(RigidbodyState& st);
    Rigidbody* ownerBody(Collider& c) const;
    void beforeStep();
    void afterStep();
    void unrotate(Rigidbody& rb, RigidbodyState& st);
    void collectAndDeliver();
    Collider* colliderOf(const btCollisionObject* obj, int childIndex) const;
    static PhysicsMember* memberOf(const btCollisionObject* obj) {
        return static_cast<PhysicsMember*>(obj->getUserPointer());
    }

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btConvexPenetrationDepthSolver> pdSolver_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> flatPairs_;
    CylinderContacts cylinders_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_; // registration order
    std::vector<Rigidbody*> bodies_;   // registration order
    bool dirty_ = false;
    uint64_t nextSerial_ = 1;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    double startTime_ = 0;
    int64_t stepsRun_ = 0;
    std::vector<PairKey> touching_;    // contact pairs (body level), sorted
    std::vector<PairKey> overlapping_; // trigger collider serial, other collider serial; sorted
};

// Shapes and poses between GLM and Bullet.
inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

} // namespace gyrix
