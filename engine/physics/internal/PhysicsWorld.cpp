/*
 * Runs a Bullet simulation behind the engine's colliders and rigid bodies and answers ray queries
 * against it. Adding a component only registers it and sets dirty_; reconcile() later builds the
 * shapes, stand-alone objects and bodies, and syncPoses() carries transform and field changes made
 * by code into Bullet. In the physics stage runStage() works out how many fixed steps are owed;
 * each step() feeds settings and forces in, lets Bullet advance, writes poses back and then
 * delivers the enter events. Queries call sync() first, so they see current transforms. Serials
 * handed out at registration give pairs, events and equally distant ray hits a repeatable order.
 */
#include "PhysicsWorld.h"

#include "CylinderContacts.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <algorithm>
#include <cmath>

namespace gyrix {

namespace {

// Filter groups. A pair of members collides when each one's group is in the
// other's mask. The table follows the usual engine rules: static colliders
// and kinematic bodies meet dynamic bodies but not each other; static
// triggers see every body; a trigger on a body sees everything.
constexpr int GroupDynamic = 1;
// Each group is a bit of its own, so that maskOf() can combine groups with | and Bullet can test
// them with &.
constexpr int GroupStatic = 2;
constexpr int GroupKinematic = 4;
constexpr int GroupStaticTrigger = 8;
constexpr int GroupBodyTrigger = 16;

int groupOf(MemberKind k) {
    switch (k) {
    case MemberKind::Dynamic:
        return GroupDynamic;
    case MemberKind::Kinematic:
        return GroupKinematic;
    case MemberKind::Static:
        return GroupStatic;
    case MemberKind::StaticTrigger:
        return GroupStaticTrigger;
    case MemberKind::BodyTrigger:
        return GroupBodyTrigger;
    }
    // Reached only by a value outside the enum; group 0 is in no mask, so such a member would
    // collide with nothing.
    return 0;
}

// The table has to stay symmetric, because Bullet needs both directions to agree: a group added to
// one row needs its partner in the other. Example: Static has mask 1 | 16 = 17 and Kinematic is
// group 4; 17 & 4 is 0, so a kinematic body passes through static colliders, while a dynamic one
// (group 1) is stopped.
int maskOf(MemberKind k) {
    switch (k) {
    case MemberKind::Dynamic:
        return GroupDynamic | GroupStatic | GroupKinematic | GroupStaticTrigger | GroupBodyTrigger;
    case MemberKind::Kinematic:
        return GroupDynamic | GroupStaticTrigger | GroupBodyTrigger;
    case MemberKind::Static:
        return GroupDynamic | GroupBodyTrigger;
    case MemberKind::StaticTrigger:
        return GroupDynamic | GroupKinematic | GroupBodyTrigger;
    case MemberKind::BodyTrigger:
        return GroupDynamic | GroupStatic | GroupKinematic | GroupStaticTrigger | GroupBodyTrigger;
    }
    return 0;
}

// Two surfaces closer than this count as touching for a collision enter.
constexpr float ContactOffset = 0.01f;
// No more fixed steps than this in one frame; older debt is dropped.
constexpr int MaxStepsPerFrame = 25;

// Friction 0.5 against 0.1 gives 0.3, whichever body comes first.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Bullet combines the materials of two bodies in contact through functions
// it keeps for the whole process (gCalculateCombinedFrictionCallback and the
// like), which no world could set without setting them for every other. The
// world combines them itself instead: every contact point, just before the
// solver reads it, takes the average of its two bodies' friction and
// restitution, as such a callback gave it when the point was found; no world
// writes process state.
class AveragingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void solveConstraints(btContactSolverInfo& info) override {
        btDispatcher& dispatcher = *getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m.getNumContacts(); ++j) {
                btManifoldPoint& point = m.getContactPoint(j);
                point.m_combinedFriction = averageFriction(m.getBody0(), m.getBody1());
                point.m_combinedRestitution = averageRestitution(m.getBody0(), m.getBody1());
            }
        }
        // The base class solves with the values written above, so this call has to come last.
        btDiscreteDynamicsWorld::solveConstraints(info);
    }
};

// Finds the concrete type once, when the collider is added. shapeParams() later casts by the
// stored kind without checking, so each kind must match its class here. An unknown collider type
// gives None.
ShapeKind kindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CylinderCollider*>(&c)) return ShapeKind::Cylinder;
    if (dynamic_cast<const MeshCollider*>(&c)) return ShapeKind::Mesh;
    return ShapeKind::None;
}

// The fields a shape is built from, to notice changes cheaply.
glm::vec4 shapeParams(const Collider& c, ShapeKind kind) {
    // The fourth number tells the kinds apart (box 0, sphere 1, cylinder 2, mesh 3, none -1), so
    // parameters of two different kinds never compare equal.
    switch (kind) {
    case ShapeKind::Box:
        return {static_cast<const BoxCollider&>(c).size, 0.0f};
    case ShapeKind::Sphere:
        return {static_cast<const SphereCollider&>(c).radius, 0.0f, 0.0f, 1.0f};
    case ShapeKind::Cylinder: {
        auto& y = static_cast<const CylinderCollider&>(c);
        return {y.radius, y.height, 0.0f, 2.0f};
    }
    case ShapeKind::Mesh: {
        auto& m = static_cast<const MeshCollider&>(c);
        // A mesh is represented by its two counts alone, which keeps the comparison equally cheap
        // for a mesh of any size.
        return {float(m.vertices.size()), float(m.indices.size()), 0.0f, 3.0f};
    }
    case ShapeKind::None:
        break;
    }
    return {0.0f, 0.0f, 0.0f, -1.0f};
}

// World pose and scale; a root object's are its local values (the common case, read directly).
void worldPose(const Transform& t, glm::vec3& p, glm::quat& q) {
    if (!t.parent()) {
        p = t.localPosition;
        q = t.localRotation;
    } else {
        p = t.position();
        q = t.rotation();
    }
}
glm::vec3 worldScale(const Transform& t) {
    return t.parent() ? t.lossyScale() : t.localScale;
}
// Shapes are sized by the magnitude of the scale: a mirrored object with scale (-2, 1, 1) gets the
// same shape as one with (2, 1, 1). Offsets of the centre use the signed scale instead.
glm::vec3 absScale(const Transform& t) {
    return glm::abs(worldScale(t));
}

btTransform makeTransform(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(glm::normalize(q)), toBt(p));
}

// Pose of a collider's shape in the world: its object's pose, moved by the scaled centre.
void colliderPose(const Collider& c, glm::vec3& pos, glm::quat& rot) {
    const Transform& t = c.transform();
    glm::vec3 p = t.position();
    rot = t.rotation();
    // The centre is scaled first and turned afterwards. With centre (1, 0, 0), scale 2 and a
    // quarter turn about y, the shape sits at p + (0, 0, -2).
    pos = c.center == glm::vec3(0.0f) ? p : p + rot * (c.center * t.lossyScale());
}

// ---- ray tests ----
// Boxes, spheres and cylinders (and compounds of them) are tested in closed
// form; other shapes go through Bullet's general test. A ray that starts
// inside a shape does not hit it.

constexpr btScalar RayEps = btScalar(1e-9);

// Slab test in the box's own frame, with half extents h: the ray is inside the box between its
// latest entry and its earliest exit over the three axes. From (-5, 0, 0) along +x at a box with h
// = (1, 1, 1), y and z set no limit and x gives 4 and 6, so t = 4 and the normal is (-1, 0, 0).
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray either stays between
        // them for its whole length or misses the box.
        if (btFabs(d[i]) < RayEps) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        btScalar inv = 1 / d[i];
        btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the face that is really hit, so it supplies the normal.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = btMin(tFar, t2);
    }
    // A latest entry after the earliest exit is a miss. A negative entry means that the box lies
    // behind the origin or contains it, and neither counts as a hit.
    if (axis < 0 || tNear > tFar || tNear < 0) return false;
    t = tNear;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Solves |o + d·t| = r for the nearer root. It takes d to be of unit length, which drops the
// leading coefficient. From (0, 0, -5) along +z with r = 1: b = -5, c = 24, disc = 1, so t = 5 - 1
// = 4 and the normal is (0, 0, -1).
bool raySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    btScalar b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) return false; // inside
    btScalar disc = b * b - c;
    if (disc < 0) return false;
    t = -b - btSqrt(disc);
    // Both crossings lie behind the origin, since an origin inside the sphere has already been
    // turned away.
    if (t < 0) return false;
    n = (o + d * t) / r;
    return true;
}

// Cylinder about the local y axis with radius r and half height h. The curved side and the cap
// facing the origin are tested separately, and the nearer of the two hits wins.
bool rayCylinder(const btVector3& o, const btVector3& d, btScalar r, btScalar h, btScalar& t,
                 btVector3& n) {
    btScalar rr = r * r;
    if (o.x() * o.x() + o.z() * o.z() < rr && btFabs(o.y()) < h) return false; // inside
    bool found = false;
    btScalar a = d.x() * d.x() + d.z() * d.z();
    // A ray that runs almost straight up or down has no horizontal part to meet the side with;
    // only a cap can stop it.
    if (a > RayEps) {
        btScalar b = o.x() * d.x() + o.z() * d.z();
        btScalar c = o.x() * o.x() + o.z() * o.z() - rr;
        btScalar disc = b * b - a * c;
        if (disc >= 0) {
            // Only the entering root matters. If it falls above or below the side, the ray can
            // still come in through a cap, which is tested next.
            btScalar t0 = (-b - btSqrt(disc)) / a;
            btScalar y = o.y() + d.y() * t0;
            if (t0 >= 0 && btFabs(y) <= h) {
                t = t0;
                // The hit point is r away from the axis, so dividing its horizontal part by r
                // gives a unit normal.
                n = btVector3(o.x() + d.x() * t0, 0, o.z() + d.z() * t0) / r;
                found = true;
            }
        }
    }
    if (btFabs(d.y()) > RayEps) {
        // Only the cap on the origin's side can be entered from outside; 0 marks an origin level
        // with the side, where no cap is reachable first. With o.y = 3 and h = 1 the upper cap at
        // y = 1 is chosen, and a ray going straight down meets it at tc = 2.
        btScalar capY = o.y() > h ? h : (o.y() < -h ? -h : 0);
        // The product is positive only when the ray travels towards that cap.
        if (capY != 0 && (capY - o.y()) * d.y() > 0) {
            btScalar tc = (capY - o.y()) / d.y();
            btScalar x = o.x() + d.x() * tc, z = o.z() + d.z() * tc;
            if (x * x + z * z <= rr && (!found || tc < t)) {
                t = tc;
                n = btVector3(0, capY > 0 ? 1 : -1, 0);
                found = true;
            }
        }
    }
    return found;
}

// Has to list exactly the shapes rayPrimitive() has a case for. One named here but not there would
// be reported as a miss instead of going to Bullet's general test.
bool analytic(const btCollisionShape* shape) {
    int k = shape->getShapeType();
    return k == BOX_SHAPE_PROXYTYPE || k == SPHERE_SHAPE_PROXYTYPE || k == CYLINDER_SHAPE_PROXYTYPE;
}

// A unit ray against one convex primitive placed at `pose`; world distance and normal.
bool rayPrimitive(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                  const btVector3& dir, btScalar& t, btVector3& normal) {
    // The ray is moved into the shape's frame rather than the shape into the world. The pose only
    // turns and shifts, so lengths survive and t is still a distance in the world.
    btVector3 o = pose.invXform(from);
    // The transpose of a rotation matrix is its inverse. The direction takes the rotation alone,
    // without the offset.
    btVector3 d = pose.getBasis().transpose() * dir;
    btVector3 n;
    bool hit = false;
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        hit = rayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        hit = raySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
        break;
    case CYLINDER_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btCylinderShape*>(shape)->getHalfExtentsWithMargin();
        hit = rayCylinder(o, d, h.x(), h.y(), t, n);
        break;
    }
    default:
        break;
    }
    if (hit) normal = pose.getBasis() * n;
    return hit;
}

// A hit before it is tied to a collider. child is the index within a compound, or -1 when the
// object has a single shape; colliderOf() turns object and child into the component.
struct RawHit {
    const btCollisionObject* object;
    int child;
    btScalar t;
    btVector3 normal;
};

// Bullet's closest-hit callback, extended to remember which child was hit. Bullet offers
// successively closer hits, so the value left at the end belongs to the closest one.
struct GeneralRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a convex child of a compound Bullet puts the child's index into m_triangleIndex; a
        // lone convex shape comes without shape info.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;
};

// Walks the broadphase along the ray and tests what it meets.
struct RayWalk : btBroadphaseRayCallback {
    // dir must be of unit length, because maxT and the distances of the hits are measured along
    // it. The inherited fields below are what the broadphase uses to test bounding boxes, and it
    // relies on the callback to have filled them in.
    RayWalk(const btVector3& from, const btVector3& dir, btScalar maxT, bool triggers, bool all)
        : from(from), dir(dir), maxT(maxT), hitTriggers(triggers), all(all) {
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxT;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // rebuildBody() gives such a body a small placeholder sphere and mask 0; the sphere must
        // not be seen by rays.
        if (proxy->m_collisionFilterMask == 0) return true; // a body without colliders
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers are the objects built with CF_NO_CONTACT_RESPONSE, so this flag tells them from
        // solid ones.
        if (!hitTriggers && !obj->hasContactResponse()) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& pose = obj->getWorldTransform();
        btScalar t;
        btVector3 n;
        if (analytic(shape)) {
            if (rayPrimitive(shape, pose, from, dir, t, n)) note(obj, -1, t, n);
            return true;
        }
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // One child without a closed form sends the whole compound to the general test below.
            bool allAnalytic = true;
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                allAnalytic = allAnalytic && analytic(compound->getChildShape(i));
            if (allAnalytic) {
                // Each child is noted on its own with its index, so a query for all hits can
                // report several colliders of one body.
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    if (rayPrimitive(compound->getChildShape(i),
                                     pose * compound->getChildTransform(i), from, dir, t, n))
                        note(obj, i, t, n);
                return true;
            }
        }
        // The segment ends at maxT, so the fraction Bullet returns times maxT is the distance:
        // 0.25 of a 40 m ray is 10 m.
        btVector3 to = from + dir * maxT;
        GeneralRay cb(from, to);
        btCollisionObjectWrapper wrap(nullptr, shape, obj, pose, -1, -1);
        btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), &wrap,
                                                cb);
        if (cb.hasHit()) note(obj, cb.child, cb.m_closestHitFraction * maxT, cb.m_hitNormalWorld);
        return true;
    }

    void note(const btCollisionObject* obj, int child, btScalar t, const btVector3& n) {
        // The closed forms know no far limit and the broadphase only compares bounding boxes, so
        // hits beyond the range are dropped here.
        if (t > maxT) return;
        if (all) {
            hits.push_back({obj, child, t, n});
        } else if (!found || t < best.t) {
            best = {obj, child, t, n};
            found = true;
        }
    }

    btVector3 from, dir;
    btScalar maxT;
    bool hitTriggers, all;
    // best means something only once found is set. When all hits are wanted they go straight into
    // hits, and best stays unused.
    bool found = false;
    RawHit best{};
    std::vector<RawHit> hits;
};

} // namespace

// ---- lifetime ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // Bullet's default pools hold 4096 contact manifolds and collision
    // algorithms, about 4 MB made and cleared with every world (an engine per
    // simulated battle pays for it each time). A battle has a few hundred
    // pairs at most; past the pools Bullet takes from the heap, with the
    // same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    // The dispatcher, the world and the registered create functions refer to one another through
    // raw pointers, so each object is made after those it is given.
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Flat faces meeting get several contact points from the first touch
    // (perturbed tests); with one point a standing body rocks and creeps. Box
    // pairs have Bullet's own many-point test, spheres need none, upright
    // cylinders (the tops) have a closed form of their own.
    pdSolver_ = std::make_unique<btGjkEpaPenetrationDepthSolver>();
    auto flatPairs = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(pdSolver_.get());
    // While a pair has fewer than three contact points, Bullet repeats the test with the shapes
    // turned slightly, to find more of a flat face at once.
    flatPairs->m_numPerturbationIterations = 3;
    flatPairs->m_minimumPointsPerturbationThreshold = 3;
    flatPairs_ = std::move(flatPairs);
    // The triangle rows serve static meshes: Bullet tests a mesh against a convex shape one
    // triangle at a time and looks up the algorithm for each triangle.
    const int flat[][2] = {{CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {CONVEX_HULL_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                           {CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE},
                           {TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {TRIANGLE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                           {TRIANGLE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
    for (auto& pair : flat) {
        dispatcher_->registerCollisionCreateFunc(pair[0], pair[1], flatPairs_.get());
        // Bullet looks algorithms up by the ordered pair of types, so both orders have to be
        // registered.
        dispatcher_->registerCollisionCreateFunc(pair[1], pair[0], flatPairs_.get());
    }
    // Covers cylinder against cylinder and against box, neither of which is in the table above, so
    // the two registrations do not overwrite each other.
    cylinders_ = makeCylinderContacts(pdSolver_.get());
    registerCylinderContacts(*dispatcher_, cylinders_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<AveragingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              config_.get());
    // Bodies opt out of the world's gravity (see rebuildBody()) and get theirs one by one, which
    // is how useGravity can differ between them.
    world_->setGravity(toBt(gravity_));
    // Penetration is resolved by moving bodies apart, never by adding speed,
    // so a collision gives back no more energy than its restitution says.
    world_->getSolverInfo().m_splitImpulse = true;
    // With 0 even the shallowest overlap is resolved by the split; a negative threshold would
    // leave small overlaps to be corrected through velocity.
    world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Static members are moved (and their bounds refreshed) by hand when their
    // transform moves; the rest are active and refreshed by Bullet.
    world_->setForceUpdateAllAabbs(false);
    // Steps are counted from the moment the world is made, so time that passed before it is never
    // owed.
    startTime_ = engine.time().time();
}

// Components still registered are detached, not destroyed, since the world does not own them.
// Clearing world_ marks them as belonging to no world, and dropBody() hands a dynamic body's last
// velocities back to its component.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        dropStandalone(*c->body_);
        c->world_ = nullptr;
        c->body_.reset();
    }
    for (Rigidbody* rb : bodies_) {
        dropBody(*rb->state_);
        rb->world_ = nullptr;
        rb->state_.reset();
    }
}

PhysicsWorld* PhysicsWorld::of(Engine& engine) {
    return engine.findContext<PhysicsWorld>();
}

void PhysicsWorld::install(Engine& engine) {
    // A second call must not add another stage hook, or each frame would run the stage twice.
    if (of(engine)) return;
    PhysicsWorld& world = engine.context<PhysicsWorld>();
    // The hook holds a reference to the world, so the world must live as long as the hook can be
    // called.
    engine.addStageHook(FrameStage::Physics, [&world] { world.runStage(); });
}

// ---- membership ----

void PhysicsWorld::add(Collider& c) {
    // Adding twice is harmless. Nothing is made in Bullet yet: the next reconcile() does that, so
    // several components added together are handled in one pass.
    if (c.world_) return;
    c.world_ = this;
    c.body_ = std::make_unique<ColliderBody>();
    c.body_->member.serial = nextSerial_++;
    c.body_->member.collider = &c;
    c.body_->shapeKind = kindOf(c);
    colliders_.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.world_ != this) return;
    ColliderBody& cb = *c.body_;
    if (cb.attachedTo && cb.attachedTo->state_) {
        // The body's shape uses this collider's: take the body out before the shape goes.
        dropBody(*cb.attachedTo->state_);
        // The next reconcile() puts the body back without this collider, which by then is no
        // longer in colliders_.
        cb.attachedTo->state_->needsRebuild = true;
    }
    dropStandalone(cb);
    std::erase(colliders_, &c);
    c.world_ = nullptr;
    c.body_.reset();
    dirty_ = true;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    rb.state_ = std::make_unique<RigidbodyState>();
    rb.state_->member.serial = nextSerial_++;
    rb.state_->member.body = &rb;
    bodies_.push_back(&rb);
    dirty_ = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    if (rb.world_ != this) return;
    RigidbodyState& st = *rb.state_;
    dropBody(st);
    // No collider may keep a pointer to the leaving body. The next reconcile() finds these
    // unplaced and gives them a new home: a solid child becomes part of a body further up, or a
    // static collider if there is none.
    for (Collider* c : colliders_)
        if (c->body_->attachedTo == &rb || c->body_->owner == &rb) {
            c->body_->attachedTo = nullptr;
            c->body_->owner = nullptr;
            dropStandalone(*c->body_);
        }
    std::erase(bodies_, &rb);
    rb.world_ = nullptr;
    rb.state_.reset();
    dirty_ = true;
}

// Needs rb to be in the world, since it uses state_ directly.
void PhysicsWorld::kinematicChanged(Rigidbody& rb) {
    RigidbodyState& st = *rb.state_;
    dropBody(st);
    // When the body became kinematic, dropBody() stored its last dynamic velocities in the
    // component; without this reset rebuildBody() would bring that old motion back.
    if (!rb.kinematic_) { // a body released to physics starts from rest
        rb.velocity_ = glm::vec3(0.0f);
        rb.angularVelocity_ = glm::vec3(0.0f);
    }
    st.needsRebuild = true;
    dirty_ = true;
    reconcile(); // at once: the caller may set a velocity next
}

// Builds what is pending first, so a body added a moment ago can be used at once. The result is
// null for a component outside any world, and the pointer goes stale as soon as the body is
// rebuilt, so callers should not keep it.
btRigidBody* PhysicsWorld::bulletBody(Rigidbody& rb) {
    if (dirty_) reconcile();
    return rb.state_ ? rb.state_->body.get() : nullptr;
}

// Climbs from the collider's own object towards the root, and the nearest body wins. A Rigidbody
// that is not in this world is passed over and the climb goes on, so its colliders can belong to a
// body higher up.
Rigidbody* PhysicsWorld::ownerBody(Collider& c) const {
    for (Transform* at = &c.gameObject().transform(); at; at = at->parent())
        for (Rigidbody* rb : at->gameObject().getComponents<Rigidbody>())
            if (rb->world_ == this) return rb;
    return nullptr;
}

// ---- building ----

void PhysicsWorld::buildShape(Collider& c, ColliderBody& cb, bool forDynamic) {
    // Frees the old shape, so whatever uses it in Bullet has to be taken out first; reconcile()
    // does this before it calls here.
    glm::vec3 s = absScale(c.transform());
    cb.mesh.reset();
    cb.shape.reset();
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        // The floor of 1e-3 keeps a flat box usable: size (2, 0, 4) at scale 1 gives half extents
        // (1, 0.001, 2).
        glm::vec3 half = glm::max(glm::abs(b->size) * 0.5f * s, glm::vec3(1e-3f));
        cb.shape = std::make_unique<btBoxShape>(toBt(half));
    } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        float r = std::max(std::abs(sp->radius) * std::max({s.x, s.y, s.z}), 1e-3f);
        cb.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cy = dynamic_cast<CylinderCollider*>(&c)) {
        // The cross-section stays round: the larger of the x and z scales sets the radius, while y
        // scales the height alone.
        float r = std::max(std::abs(cy->radius) * std::max(s.x, s.z), 1e-3f);
        float h = std::max(std::abs(cy->height) * 0.5f * s.y, 1e-3f);
        cb.shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        size_t n = m->vertices.size();
        // Bullet's triangle mesh shape is for objects that physics does not move, so a dynamic
        // body gets the convex hull of the vertices, which fills any hollows.
        if (forDynamic) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : m->vertices)
                hull->addPoint(toBt(v * s), false);
            // The points were added without updating the bounds each time, so one pass at the end
            // does it.
            hull->recalcLocalAabb();
            // The margin pads the hull outwards; a value below Bullet's default of 0.04 keeps
            // contacts closer to the visible surface.
            hull->setMargin(0.01f);
            if (n > 0) cb.shape = std::move(hull);
        } else {
            auto tm = std::make_unique<btTriangleMesh>();
            // Leftover indices that do not make up a full triple are ignored: 7 indices give 2
            // triangles.
            for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
                int a = m->indices[i], b2 = m->indices[i + 1], c2 = m->indices[i + 2];
                // An index below zero or past the vertices drops just its triangle, and nothing is
                // read out of range.
                if (a < 0 || b2 < 0 || c2 < 0 || size_t(a) >= n || size_t(b2) >= n ||
                    size_t(c2) >= n)
                    continue;
                tm->addTriangle(toBt(m->vertices[a] * s), toBt(m->vertices[b2] * s),
                                toBt(m->vertices[c2] * s), false);
            }
            if (tm->getNumTriangles() > 0) {
                cb.shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
                // The shape keeps a raw pointer to the triangles, so they are stored next to it.
                // Moving the unique_ptr leaves their address unchanged.
                cb.mesh = std::move(tm);
            }
        }
    }
    if (!cb.shape) cb.shape = std::make_unique<btEmptyShape>(); // an empty mesh: touches nothing
    // Records what the shape was made from; reconcile() and syncPoses() compare against these
    // values to decide whether it is out of date.
    cb.builtScale = s;
    cb.builtParams = shapeParams(c, cb.shapeKind);
    cb.builtForDynamic = forDynamic;
}

void PhysicsWorld::makeStandalone(Collider& c, ColliderBody& cb) {
    // A trigger carried by a body gets a kind of its own because it also has to meet static
    // colliders, which a static trigger does not.
    cb.kind = c.isTrigger ? (cb.owner ? MemberKind::BodyTrigger : MemberKind::StaticTrigger)
                          : MemberKind::Static;
    // The stored pose lets syncPoses() skip colliders that have not moved.
    colliderPose(c, cb.pos, cb.rot);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cb.shape.get());
    obj->setWorldTransform(makeTransform(cb.pos, cb.rot));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    obj->setUserPointer(&cb.member);
    // Static colliders carry no material of their own. Averaged with the body's values, a body of
    // friction 0.1 slides on them with 0.3, and one of restitution 0.8 bounces with 0.4.
    obj->setFriction(0.5f);
    obj->setRestitution(0.0f);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Bullet skips a pair in which neither side is active; a trigger kept awake is still
        // tested against a sleeping body.
        obj->setActivationState(DISABLE_DEACTIVATION);
    }
    obj->setCollisionFlags(flags);
    world_->addCollisionObject(obj.get(), groupOf(cb.kind), maskOf(cb.kind));
    cb.object = std::move(obj);
}

void PhysicsWorld::dropStandalone(ColliderBody& cb) {
    if (!cb.object) return;
    // The world holds a raw pointer to the object, so it is removed before it is freed.
    world_->removeCollisionObject(cb.object.get());
    cb.object.reset();
}

// Does nothing for a body not built yet, so callers need not check. It leaves needsRebuild alone;
// the caller sets that where it matters.
void PhysicsWorld::dropBody(RigidbodyState& st) {
    if (!st.body) return;
    if (!st.builtKinematic && st.member.body) { // a rebuilt body goes on as it was
        st.member.body->velocity_ = toGlm(st.body->getLinearVelocity());
        st.member.body->angularVelocity_ = toGlm(st.body->getAngularVelocity());
    }
    // The body goes first, as it points to its motion state and to the compound or placeholder
    // shape. The colliders' own shapes stay with the colliders.
    world_->removeRigidBody(st.body.get());
    st.body.reset();
    st.motion.reset();
    st.compound.reset();
    st.empty.reset();
    st.colliders.clear();
}

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    RigidbodyState& st = *rb.state_;
    dropBody(st);
    // Collected in the order of registration. The compound below adds its children in this same
    // order, and colliderOf() depends on that to turn a child index into a collider.
    for (Collider* c : colliders_)
        if (c->body_->attachedTo == &rb) st.colliders.push_back(c);

    const Transform& t = rb.transform();
    glm::vec3 pos = t.position();
    glm::quat rot = glm::normalize(t.rotation());
    btTransform pose = makeTransform(pos, rot);

    btCollisionShape* shape = nullptr;
    if (st.colliders.empty()) {
        // Bullet needs a shape to give the body an inertia; the mask of 0 set further down keeps
        // this one from touching anything.
        st.empty = std::make_unique<btSphereShape>(0.05f);
        shape = st.empty.get();
    } else if (st.colliders.size() == 1 && &st.colliders[0]->gameObject() == &rb.gameObject() &&
               st.colliders[0]->center == glm::vec3(0.0f)) {
        // The shape sits exactly at the body's pose, so it can be used directly, which spares the
        // compound.
        shape = st.colliders[0]->body_->shape.get();
    } else {
        st.compound = std::make_unique<btCompoundShape>(true, int(st.colliders.size()));
        btTransform inv = pose.inverse();
        for (Collider* c : st.colliders) {
            glm::vec3 cp;
            glm::quat cr;
            colliderPose(*c, cp, cr);
            // Children are placed relative to the body: with the body at (10, 0, 0), unturned, and
            // a collider at (12, 0, 0), the child goes to (2, 0, 0).
            st.compound->addChildShape(inv * makeTransform(cp, cr), c->body_->shape.get());
        }
        shape = st.compound.get();
    }

    bool kinematic = rb.kinematic_;
    // Bullet treats mass 0 as immovable, which suits a kinematic body; the floor keeps a dynamic
    // one with mass 0 from turning immovable too.
    btScalar mass = kinematic ? 0 : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    st.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, st.motion.get(), shape, inertia);
    info.m_friction = rb.friction;
    info.m_restitution = rb.restitution;
    st.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *st.body;
    b.setUserPointer(&st.member);
    // Must be set before addRigidBody(), which would otherwise give the body the world's gravity.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    MemberKind kind = kinematic ? MemberKind::Kinematic : MemberKind::Dynamic;
    if (kinematic) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet reads a kinematic body's pose again in each step only while the body is awake, so
        // it must never fall asleep.
        b.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Takes up the velocities set while the body was out of the world, or saved by dropBody()
        // when this is a rebuild.
        b.setLinearVelocity(toBt(rb.velocity_));
        b.setAngularVelocity(toBt(rb.angularVelocity_));
        b.setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
        // Fast bodies are swept so that they do not tunnel through thin colliders.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        btScalar minExt = std::min({ext.x(), ext.y(), ext.z()});
        // Half of the thinnest side decides. For a box with half extents (1, 0.1, 2), moving more
        // than 0.1 in one step starts the sweep, made with a sphere of radius 0.08 that fits
        // inside the box.
        b.setCcdMotionThreshold(minExt);
        b.setCcdSweptSphereRadius(minExt * 0.8f);
    }
    int group = groupOf(kind), mask = maskOf(kind);
    // RayWalk::process() also takes mask 0 as the sign of a body without colliders.
    if (st.colliders.empty()) mask = 0; // falls, touches nothing
    world_->addRigidBody(&b, group, mask);
    st.builtKinematic = kinematic;
    st.needsRebuild = false;
    st.pos = pos;
    // Kept as the transform gives it, not normalised, because syncPoses() compares for exact
    // equality and would otherwise see a teleport.
    st.rot = t.rotation();
}

// Brings Bullet in line with the components in two passes: the first settles which body each
// collider belongs to and renews shapes, the second builds bodies. A body that gains three
// colliders at once is therefore built once.
void PhysicsWorld::reconcile() {
    dirty_ = false;
    for (Collider* c : colliders_) {
        ColliderBody& cb = *c->body_;
        Rigidbody* owner = ownerBody(*c);
        // Triggers are never merged into a body's shape. They stay separate objects that follow
        // their transform, and owner only records whose they are.
        Rigidbody* attach = c->isTrigger ? nullptr : owner;
        bool forDynamic = attach && !attach->kinematic_;
        bool isMesh = cb.shapeKind == ShapeKind::Mesh;
        // A mesh also needs a new shape when its body switches between kinematic and dynamic, as
        // triangles and hull are not interchangeable.
        bool needShape = !cb.shape || cb.builtParams != shapeParams(*c, cb.shapeKind) ||
                         cb.builtScale != absScale(c->transform()) ||
                         (isMesh && forDynamic != cb.builtForDynamic);
        // A solid collider on a body has no object of its own, so being placed means belonging to
        // the right body; any other collider needs its stand-alone object.
        bool placed = attach ? cb.attachedTo == attach : cb.object != nullptr;
        bool same = placed && !needShape && owner == cb.owner && c->isTrigger == cb.builtTrigger &&
                    c->center == cb.builtCenter;
        if (same) continue;
        // The old body has to let go before buildShape() frees the shape it uses.
        if (cb.attachedTo && cb.attachedTo->state_) {
            dropBody(*cb.attachedTo->state_);
            cb.attachedTo->state_->needsRebuild = true;
        }
        dropStandalone(cb);
        cb.owner = owner;
        cb.attachedTo = attach;
        cb.builtTrigger = c->isTrigger;
        cb.builtCenter = c->center;
        if (needShape) buildShape(*c, cb, forDynamic);
        if (attach) {
            // The new body, if it is already built, is taken down as well, because its set of
            // children changes.
            dropBody(*attach->state_);
            attach->state_->needsRebuild = true;
        } else {
            makeStandalone(*c, cb);
        }
    }
    for (Rigidbody* rb : bodies_)
        if (rb->state_->needsRebuild || !rb->state_->body) rebuildBody(*rb);
}

// ---- poses ----

void PhysicsWorld::syncPoses() {
    bool staticMoved = false;
    for (Collider* c : colliders_) {
        ColliderBody& cb = *c->body_;
        const Transform& t = c->transform();
        glm::vec3 scale = worldScale(t);
        // Only marks the change. Rebuilding here would replace objects while the loops below still
        // work through them, so it waits until the end.
        if (c->isTrigger != cb.builtTrigger || c->center != cb.builtCenter ||
            cb.builtParams != shapeParams(*c, cb.shapeKind) || cb.builtScale != glm::abs(scale))
            dirty_ = true;
        // Colliders merged into a body have no object to move; they travel with the body.
        if (!cb.object) continue;
        glm::vec3 p;
        glm::quat q;
        worldPose(t, p, q);
        if (c->center != glm::vec3(0.0f)) p += q * (c->center * scale);
        if (p == cb.pos && q == cb.rot) continue;
        cb.pos = p;
        cb.rot = q;
        cb.object->setWorldTransform(makeTransform(p, q));
        cb.object->setInterpolationWorldTransform(cb.object->getWorldTransform());
        world_->updateSingleAabb(cb.object.get());
        // Only solid colliders can hold a body up, so a moved trigger wakes nobody.
        if (cb.kind == MemberKind::Static) staticMoved = true;
    }
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& st = *rb->state_;
        if (!st.body) continue;
        // The flag no longer matches how the body was built. The rebuild reads the pose from the
        // transform itself, so there is nothing more to do here.
        if (rb->kinematic_ != st.builtKinematic) {
            dirty_ = true;
            continue;
        }
        glm::vec3 p;
        glm::quat q;
        worldPose(rb->transform(), p, q);
        if (p == st.pos && q == st.rot) continue;
        // A kinematic body follows its transform; a dynamic one was moved by
        // code (a teleport) and takes the new pose.
        st.pos = p;
        st.rot = q;
        btTransform pose = makeTransform(p, q);
        // Bullet takes a kinematic body's pose from the motion state in each step, so updating the
        // body alone would be undone.
        st.motion->setWorldTransform(pose);
        st.body->setWorldTransform(pose);
        // A kinematic body keeps its old interpolation pose on purpose: Bullet derives its
        // velocity from the difference, so 0.1 m in a step of 0.02 s counts as 5 m/s and pushes
        // others. For a teleported dynamic body both poses are set, so the jump does not count as
        // motion.
        if (!st.builtKinematic) {
            st.body->setInterpolationWorldTransform(pose);
            st.body->activate();
        }
        world_->updateSingleAabb(st.body.get());
    }
    if (staticMoved) // what rested on a moved static collider must notice
        for (Rigidbody* rb : bodies_)
            if (rb->state_->body && !rb->state_->builtKinematic) rb->state_->body->activate();
    if (dirty_) reconcile();
}

// Objects have to exist before their poses can be compared, hence this order; syncPoses()
// reconciles once more if it finds changed fields.
void PhysicsWorld::sync() {
    if (dirty_) reconcile();
    syncPoses();
}

// ---- stepping ----

void PhysicsWorld::runStage() {
    // The number of steps due is worked out from the total time rather than from a carried
    // remainder, so errors do not build up. With a step of 0.02 s and 0.1 s elapsed, 5 are due;
    // after 3 have run, 2 are owed.
    double elapsed = engine_.time().time() - startTime_;
    // Frame times add up in float; a step that is due within 1/1000 of a step counts as due.
    int64_t due = int64_t(std::floor(elapsed / double(Physics::fixedTimeStep) + 1e-3));
    int64_t owed = due - stepsRun_;
    if (owed > MaxStepsPerFrame) { // drop what cannot be caught up
        // Skipped steps are counted as run, or they would be owed again next frame. With 40 owed,
        // 15 are written off and 25 run.
        stepsRun_ += owed - MaxStepsPerFrame;
        owed = MaxStepsPerFrame;
    }
    for (int64_t i = 0; i < owed; ++i)
        step();
}

void PhysicsWorld::step() {
    beforeStep();
    // With 0 as the substep limit Bullet advances by exactly the given time, with no accumulator
    // or interpolation of its own; runStage() does the counting.
    world_->stepSimulation(Physics::fixedTimeStep, 0, Physics::fixedTimeStep);
    afterStep();
    // Comes after the poses are written back, so hooks see objects where the step left them.
    collectAndDeliver();
}

void PhysicsWorld::beforeStep() {
    sync();
    const float dt = Physics::fixedTimeStep;
    btVector3 g = toBt(gravity_);
    for (Rigidbody* rb : bodies_) {
        RigidbodyState& st = *rb->state_;
        if (!st.body) continue;
        btRigidBody& b = *st.body;
        if (st.builtKinematic) {
            st.velocityBeforeStep = toGlm(b.getLinearVelocity());
            continue;
        }
        // Picks up a mass edited since the last step. Bullet stores the inverse, and should
        // rounding make equal masses look different, the same values are merely set again.
        if (std::max(rb->mass, 1e-4f) != float(1.0 / b.getInvMass())) {
            btScalar m = std::max(rb->mass, 1e-4f);
            btVector3 inertia;
            b.getCollisionShape()->calculateLocalInertia(m, inertia);
            b.setMassProps(m, inertia);
            b.updateInertiaTensor();
        }
        // Bullet turns the acceleration into a force with the body's current mass, so this follows
        // the mass update.
        b.setGravity(rb->useGravity ? g : btVector3(0, 0, 0));
        b.setFriction(rb->friction);
        b.setRestitution(rb->restitution);
        st.rotationBeforeStep = b.getWorldTransform().getRotation();
        // Dividing keeps the direction however strong the drag is, where subtracting could
        // overshoot and reverse the motion. Velocity 10 with drag 1 and a step of 0.02 s becomes
        // 10 / 1.02, about 9.8.
        if (rb->drag > 0) b.setLinearVelocity(b.getLinearVelocity() / (1 + rb->drag * dt));
        if (rb->angularDrag > 0)
            b.setAngularVelocity(b.getAngularVelocity() / (1 + rb->angularDrag * dt));
        if (rb->force_ != glm::vec3(0.0f) || rb->torque_ != glm::vec3(0.0f)) {
            b.applyCentralForce(toBt(rb->force_));
            b.applyTorque(toBt(rb->torque_));
            // A sleeping body would not respond to the force. It is woken only when there is one,
            // so bodies at rest can stay asleep.
            b.activate();
        }
        // Read after drag and before the contacts are solved, so a collision reports how fast the
        // bodies met, not how fast they parted.
        st.velocityBeforeStep = toGlm(b.getLinearVelocity());
    }
}

void PhysicsWorld::afterStep() {
    ++stepsRun_;
    for (Rigidbody* rb : bodies_) {
        // A force lasts for one step: when a frame runs two, the second gets none unless it is
        // added again in between. Kinematic bodies are cleared too, so nothing piles up.
        rb->force_ = glm::vec3(0.0f);
        rb->torque_ = glm::vec3(0.0f);
        RigidbodyState& st = *rb->state_;
        // A kinematic body's transform is the source of its pose, so nothing is written back to
        // it.
        if (!st.body || st.builtKinematic) continue;
        // Comes before the pose is read below, so the transform never receives the rotation that
        // is taken back.
        if (rb->freezeRotationX || rb->freezeRotationY || rb->freezeRotationZ) unrotate(*rb, st);
        const btTransform& pose = st.body->getWorldTransform();
        Transform& t = rb->transform();
        t.setPosition(toGlm(pose.getOrigin()));
        t.setRotation(glm::normalize(toGlm(pose.getRotation())));
        // Read back, so that only a change by code counts as a teleport.
        st.pos = t.position();
        st.rot = t.rotation();
    }
}

// Takes back the rotation a step made about frozen axes. The solver itself
// sees a free body: locking axes inside it (angular factor) leaves the
// contact forces under a flat base undetermined, and a sliding body then
// pivots about one corner and never stops.
void PhysicsWorld::unrotate(Rigidbody& rb, RigidbodyState& st) {
    btRigidBody& b = *st.body;
    // 1 for a free axis and 0 for a frozen one; multiplying by it removes the frozen components.
    btVector3 keep(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1,
                   rb.freezeRotationZ ? 0 : 1);
    b.setAngularVelocity(b.getAngularVelocity() * keep);
    btQuaternion before = st.rotationBeforeStep;
    // The turn made by this step, about the world axes: turn * before gives the present rotation.
    btQuaternion turn = b.getWorldTransform().getRotation() * before.inverse();
    // q and -q are the same rotation; a non-negative w picks the shorter way round, of at most
    // half a turn.
    if (turn.getW() < 0) turn = -turn;
    btScalar angle = turn.getAngle();
    // As axis times angle, the turn can be cut down per axis: with x and z frozen, (0.01, 0.2,
    // 0.03) becomes (0, 0.2, 0). A turn near zero has no usable axis and counts as none.
    btVector3 rotation = angle > btScalar(1e-9) ? turn.getAxis() * angle : btVector3(0, 0, 0);
    rotation *= keep;
    btScalar len = rotation.length();
    btQuaternion kept = len > btScalar(1e-9) ? btQuaternion(rotation / len, len) * before : before;
    btTransform pose = b.getWorldTransform();
    pose.setRotation(kept.normalized());
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    // The inertia in world axes depends on the orientation that has just changed.
    b.updateInertiaTensor();
}

// Finds the component behind a contact or ray hit. The child index counts only for a compound;
// with a single shape it may be -1 or mean something else, and the body's one collider is
// returned. A body without colliders gives null.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* obj, int childIndex) const {
    PhysicsMember* m = memberOf(obj);
    if (!m) return nullptr;
    if (m->collider) return m->collider;
    if (!m->body || !m->body->state_) return nullptr;
    const RigidbodyState& st = *m->body->state_;
    if (st.colliders.empty()) return nullptr;
    if (st.compound && childIndex >= 0 && size_t(childIndex) < st.colliders.size())
        return st.colliders[size_t(childIndex)];
    return st.colliders[0];
}

// A pair that began touching in this step, with a as the side of lower serial. The bodies are null
// for static colliders, and the velocities are those from before the step.
struct PhysicsWorld::ContactEvent {
    PairKey key;
    Collider* a;
    Collider* b;
    Rigidbody* bodyA;
    Rigidbody* bodyB;
    std::vector<ContactPoint> contacts; // normals out of b, towards a
    glm::vec3 velocityA, velocityB;
};

struct PhysicsWorld::TriggerEvent {
    PairKey key;
    Collider* a;
    Collider* b;
};

// Compares this step's contacts with the sorted pairs remembered from the last one, stores the new
// lists and only then calls the hooks. Events are gathered first because a hook may change the
// very objects that are being walked.
void PhysicsWorld::collectAndDeliver() {
    std::vector<PairKey> nowTouching, nowOverlapping;
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;

    auto velocityOf = [](const PhysicsMember* m) {
        return m && m->body && m->body->state_ ? m->body->state_->velocityBeforeStep
                                               : glm::vec3(0.0f);
    };

    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(i);
        int np = man->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* A = man->getBody0();
        const btCollisionObject* B = man->getBody1();
        PhysicsMember* mA = memberOf(A);
        PhysicsMember* mB = memberOf(B);
        if (!mA || !mB) continue;
        // Bullet may list a pair in either order; sorting by serial gives it the same key in each
        // step.
        bool swap = mA->serial > mB->serial; // the lower serial is side a
        if (!A->hasContactResponse() || !B->hasContactResponse()) {
            // A trigger pair, per pair of colliders.
            for (int p = 0; p < np; ++p) {
                const btManifoldPoint& pt = man->getContactPoint(p);
                // Resolved per point, since different points of one manifold can belong to
                // different children of a compound.
                Collider* cA = colliderOf(A, pt.m_index0);
                Collider* cB = colliderOf(B, pt.m_index1);
                if (!cA || !cB || cA == cB) continue;
                Rigidbody* oA = cA->body_->owner;
                Rigidbody* oB = cB->body_->owner;
                if (oA && oA == oB) continue; // a body's trigger does not see its own body
                if (swap) std::swap(cA, cB);
                PairKey key{cA->body_->member.serial, cB->body_->member.serial};
                bool was = std::binary_search(overlapping_.begin(), overlapping_.end(), key);
                // Entering takes a real overlap, but staying takes only a contact point, even at a
                // small gap, so a pair hovering at the boundary does not enter again and again.
                if (was || pt.getDistance() <= 0) nowOverlapping.push_back(key);
                if (!was && pt.getDistance() <= 0) triggers.push_back({key, cA, cB});
            }
            continue;
        }
        // Solid pairs are keyed by member, so a body with several colliders counts as one:
        // touching the same floor with a second collider is not a new enter.
        PairKey key = swap ? PairKey{mB->serial, mA->serial} : PairKey{mA->serial, mB->serial};
        bool was = std::binary_search(touching_.begin(), touching_.end(), key);
        ContactEvent ev;
        ev.key = key;
        ev.a = ev.b = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = man->getContactPoint(p);
            if (pt.getDistance() > ContactOffset) continue;
            glm::vec3 normal = toGlm(pt.m_normalWorldOnB); // out of B, towards A
            glm::vec3 point =
                (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
            // The first point within the offset names the two colliders reported for the pair.
            if (!ev.a) {
                ev.a = colliderOf(A, pt.m_index0);
                ev.b = colliderOf(B, pt.m_index1);
            }
            ev.contacts.push_back({point, swap ? -normal : normal});
        }
        // A known pair stays touching while Bullet keeps any point, even one beyond ContactOffset;
        // only a new pair has to come that close. Slight jitter therefore does not repeat the
        // enter.
        bool touchingNow = was || !ev.contacts.empty();
        if (touchingNow) nowTouching.push_back(key);
        if (was || ev.contacts.empty() || !ev.a || !ev.b) continue;
        ev.bodyA = mA->body;
        ev.bodyB = mB->body;
        ev.velocityA = velocityOf(mA);
        ev.velocityB = velocityOf(mB);
        if (swap) {
            std::swap(ev.a, ev.b);
            std::swap(ev.bodyA, ev.bodyB);
            std::swap(ev.velocityA, ev.velocityB);
        }
        contacts.push_back(std::move(ev));
    }
    std::sort(nowTouching.begin(), nowTouching.end());
    nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
    touching_ = std::move(nowTouching);
    // Several points of one pair push the same key, so duplicates are removed; the order is needed
    // by next step's binary_search.
    std::sort(nowOverlapping.begin(), nowOverlapping.end());
    nowOverlapping.erase(std::unique(nowOverlapping.begin(), nowOverlapping.end()),
                         nowOverlapping.end());
    overlapping_ = std::move(nowOverlapping);

    auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
    std::stable_sort(contacts.begin(), contacts.end(), byKey);
    std::stable_sort(triggers.begin(), triggers.end(), byKey);
    // A pair overlapping at four points has produced four events, and only one may reach the
    // hooks. unique() sees neighbours only, hence the sort before it.
    triggers.erase(
        std::unique(triggers.begin(), triggers.end(),
                    [](const TriggerEvent& x, const TriggerEvent& y) { return x.key == y.key; }),
        triggers.end());

    // Delivery, after the step. A hook may switch objects off or destroy them
    // (at the end of the frame); only running components hear of it.
    auto receivers = [](Collider* c, Rigidbody* body) {
        // The collider's own object hears first, then the object of its body if that is a
        // different one, so no object is called twice for the same side.
        std::vector<GameObject*> out{&c->gameObject()};
        if (body && &body->gameObject() != out[0]) out.push_back(&body->gameObject());
        return out;
    };
    auto sendToObject = [](GameObject* o, auto&& call) {
        if (o->isDestroyed()) return;
        const auto& comps = o->components();
        // Goes by index and reads the size anew each time, because a hook may add a component and
        // an iterator would not survive the vector growing. The enabled check is made just before
        // each call, so a component switched off by an earlier hook is skipped.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->isActiveAndEnabled()) call(*c);
        }
    };
    for (ContactEvent& ev : contacts) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a : ev.b;
            Collider* other = side == 0 ? ev.b : ev.a;
            Rigidbody* selfBody = side == 0 ? ev.bodyA : ev.bodyB;
            Collision col;
            col.other = &other->gameObject();
            col.otherCollider = other;
            // A copy for each side, so that turning the normals for b leaves the event's own
            // points as they were.
            col.contacts = ev.contacts;
            if (side == 1)
                for (ContactPoint& p : col.contacts)
                    p.normal = -p.normal;
            // The receiver's velocity minus the other's: when a falls at (0, -5, 0) onto a resting
            // b, a is told (0, -5, 0) and b is told (0, 5, 0).
            col.relativeVelocity =
                side == 0 ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
            for (GameObject* o : receivers(self, selfBody))
                sendToObject(o, [&](Component& c) { c.OnCollisionEnter(col); });
        }
    }
    for (TriggerEvent& ev : triggers) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a : ev.b;
            Collider* other = side == 0 ? ev.b : ev.a;
            for (GameObject* o : receivers(self, nullptr))
                sendToObject(o, [&](Component& c) { c.OnTriggerEnter(*other); });
            // The body that carries the collider hears of it too.
            Rigidbody* owner = self->attachedRigidbody();
            if (owner && &owner->gameObject() != &self->gameObject())
                sendToObject(&owner->gameObject(), [&](Component& c) { c.OnTriggerEnter(*other); });
        }
    }
}

// ---- queries ----

std::vector<RaycastHit> PhysicsWorld::cast(const Ray& ray, float maxDistance, bool hitTriggers,
                                           bool all) {
    std::vector<RaycastHit> out;
    glm::vec3 dir = ray.direction;
    float len = glm::length(dir);
    if (!(len > 0) || !(maxDistance > 0)) return out;
    dir /= len;
    RayWalk walk(toBt(ray.origin), toBt(dir), maxDistance, hitTriggers, all);
    broadphase_->rayTest(toBt(ray.origin), toBt(ray.origin + dir * maxDistance), walk);
    if (!all && walk.found) walk.hits.push_back(walk.best);
    for (const RawHit& h : walk.hits) {
        Collider* c = colliderOf(h.object, h.child);
        if (!c) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.gameObject = &c->gameObject();
        hit.distance = float(h.t);
        hit.point = ray.origin + dir * hit.distance;
        hit.normal = glm::normalize(toGlm(h.normal));
        out.push_back(hit);
    }
    // Nearest first; equal distances by registration, so the order never depends on Bullet's.
    auto serial = [](const RaycastHit& h) { return h.collider->body_->member.serial; };
    std::sort(out.begin(), out.end(), [&](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : serial(a) < serial(b);
    });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance,
                                                bool hitTriggers) {
    sync();
    auto hits = cast(ray, maxDistance, hitTriggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance,
                                                 bool hitTriggers) {
    sync();
    return cast(ray, maxDistance, hitTriggers, true);
}

std::vector<std::optional<RaycastHit>>
PhysicsWorld::raycastBatch(const std::vector<Ray>& rays, float maxDistance, bool hitTriggers) {
    sync();
    std::vector<std::optional<RaycastHit>> out;
    out.reserve(rays.size());
    for (const Ray& ray : rays) {
        auto hits = cast(ray, maxDistance, hitTriggers, false);
        out.push_back(hits.empty() ? std::nullopt : std::optional<RaycastHit>(hits.front()));
    }
    return out;
}

} // namespace gyrix
