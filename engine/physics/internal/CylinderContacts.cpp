#include "CylinderContacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <memory>

namespace gyrix {

namespace {

// An axis counts as upright within about 1.5 degrees.
constexpr btScalar UprightCos = btScalar(0.99966);

bool upright(const btTransform& t) {
    return t.getBasis().getColumn(1).y() > UprightCos;
}

// What the closed form decided.
enum class Outcome { Fallback, Separate, Touch };

// Contact points to hand to the manifold: on body 1's surface, normal from
// body 1 towards body 0, depth negative when they overlap.
struct Points {
    btVector3 normal{0, 0, 0};
    btVector3 onB[4];
    btScalar depth[4];
    int n = 0;
    void add(const btVector3& p, btScalar d) {
        onB[n] = p;
        depth[n] = d;
        ++n;
    }
};

// Two upright cylinders side by side. A stack (caps touching) is left to the
// general test.
Outcome cylinderCylinder(const btCylinderShape& s0, const btTransform& t0,
                         const btCylinderShape& s1, const btTransform& t1, btScalar threshold,
                         Points& out) {
    if (!upright(t0) || !upright(t1)) return Outcome::Fallback;
    btVector3 h0 = s0.getHalfExtentsWithMargin(), h1 = s1.getHalfExtentsWithMargin();
    btScalar r0 = h0.x(), r1 = h1.x();
    const btVector3 &c0 = t0.getOrigin(), &c1 = t1.getOrigin();
    btScalar top = btMin(c0.y() + h0.y(), c1.y() + h1.y());
    btScalar bottom = btMax(c0.y() - h0.y(), c1.y() - h1.y());
    btScalar overlap = top - bottom;
    btVector3 d(c0.x() - c1.x(), 0, c0.z() - c1.z());
    btScalar dist = d.length();
    btScalar pen = r0 + r1 - dist;
    if (pen < -threshold || overlap < -threshold) return Outcome::Separate;
    if (overlap < btScalar(0.05) * btMin(h0.y(), h1.y()) || dist < btScalar(1e-4) || pen >= overlap)
        return Outcome::Fallback; // caps meet, or centred on each other
    out.normal = d / dist;
    btVector3 side = c1 + out.normal * r1;
    // The touch is a vertical segment: one point at each end keeps it from rocking.
    btScalar inset = btMin(overlap * btScalar(0.1), btScalar(0.02));
    out.add(btVector3(side.x(), top - inset, side.z()), -pen);
    out.add(btVector3(side.x(), bottom + inset, side.z()), -pen);
    return Outcome::Touch;
}

// An upright cylinder whose base lies wholly over the top face of a box that
// is only turned about the vertical. Anything else (an edge, a side, a tilt)
// is left to the general test.
Outcome cylinderOnBox(const btCylinderShape& cyl, const btTransform& tc, const btBoxShape& box,
                      const btTransform& tb, btScalar threshold, bool cylinderIsBody0,
                      Points& out) {
    if (!upright(tc) || !upright(tb)) return Outcome::Fallback;
    btVector3 hc = cyl.getHalfExtentsWithMargin(), hb = box.getHalfExtentsWithMargin();
    btScalar r = hc.x();
    btVector3 local = tb.invXform(tc.getOrigin());
    if (btFabs(local.x()) + r > hb.x() || btFabs(local.z()) + r > hb.z() || local.y() <= hb.y())
        return Outcome::Fallback;
    btScalar pen = hb.y() - (local.y() - hc.y()); // how far the base is below the top face
    if (pen < -threshold) return Outcome::Separate;
    if (pen > hc.y()) return Outcome::Fallback; // sunk in deep: let the general test sort it out
    const btMatrix3x3& basis = tb.getBasis();
    btVector3 up = basis.getColumn(1), ax = basis.getColumn(0), az = basis.getColumn(2);
    btVector3 base = tc.getOrigin() - up * hc.y();
    // Three points around the rim carry it evenly (a fourth adds work, not support).
    const btScalar c = btScalar(-0.5), sn = btScalar(0.8660254);
    const btVector3 dirs[3] = {ax, ax * c + az * sn, ax * c - az * sn};
    // Normal from body 1 to body 0; points on body 1.
    out.normal = cylinderIsBody0 ? up : -up;
    for (const btVector3& dir : dirs) {
        btVector3 rim = base + dir * r;
        btVector3 onBox = rim + up * pen;
        out.add(cylinderIsBody0 ? onBox : rim, -pen);
    }
    return Outcome::Touch;
}

class CylinderAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CylinderAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                      btConvexPenetrationDepthSolver* pd, int perturb)
        : btActivatingCollisionAlgorithm(ci, w0, w1), pdSolver_(pd), perturb_(perturb) {}

    ~CylinderAlgorithm() override {
        fallback_.reset();
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        if (!manifold_)
            manifold_ =
                m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        result->setPersistentManifold(manifold_);
        Points pts;
        Outcome o = Outcome::Fallback;
        btScalar threshold = manifold_->getContactBreakingThreshold();
        const btCollisionShape* s0 = w0->getCollisionShape();
        const btCollisionShape* s1 = w1->getCollisionShape();
        int k0 = s0->getShapeType(), k1 = s1->getShapeType();
        if (k0 == CYLINDER_SHAPE_PROXYTYPE && k1 == CYLINDER_SHAPE_PROXYTYPE)
            o = cylinderCylinder(*static_cast<const btCylinderShape*>(s0), w0->getWorldTransform(),
                                 *static_cast<const btCylinderShape*>(s1), w1->getWorldTransform(),
                                 threshold, pts);
        else if (k0 == CYLINDER_SHAPE_PROXYTYPE && k1 == BOX_SHAPE_PROXYTYPE)
            o = cylinderOnBox(*static_cast<const btCylinderShape*>(s0), w0->getWorldTransform(),
                              *static_cast<const btBoxShape*>(s1), w1->getWorldTransform(),
                              threshold, true, pts);
        else if (k0 == BOX_SHAPE_PROXYTYPE && k1 == CYLINDER_SHAPE_PROXYTYPE)
            o = cylinderOnBox(*static_cast<const btCylinderShape*>(s1), w1->getWorldTransform(),
                              *static_cast<const btBoxShape*>(s0), w0->getWorldTransform(),
                              threshold, false, pts);

        if (o == Outcome::Fallback) {
            if (!fallback_) {
                btCollisionAlgorithmConstructionInfo ci;
                ci.m_dispatcher1 = m_dispatcher;
                ci.m_manifold = manifold_;
                fallback_ = std::make_unique<btConvexConvexAlgorithm>(manifold_, ci, w0, w1,
                                                                      pdSolver_, perturb_, 3);
            }
            if (closedForm_) manifold_->clearManifold(); // its points came from the other method
            closedForm_ = false;
            fallback_->processCollision(w0, w1, info, result);
            return;
        }
        // The closed form gives the whole contact afresh every step.
        manifold_->clearManifold();
        closedForm_ = true;
        for (int i = 0; i < pts.n; ++i)
            result->addContactPoint(pts.normal, pts.onB[i], pts.depth[i]);
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1; // not used by the discrete world
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btConvexPenetrationDepthSolver* pdSolver_;
    int perturb_;
    btPersistentManifold* manifold_ = nullptr;
    std::unique_ptr<btConvexConvexAlgorithm> fallback_; // shares manifold_, does not own it
    bool closedForm_ = false;
};

struct CreateFunc : btCollisionAlgorithmCreateFunc {
    CreateFunc(btConvexPenetrationDepthSolver* pd, int perturb) : pd(pd), perturb(perturb) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CylinderAlgorithm));
        return new (mem) CylinderAlgorithm(ci, w0, w1, pd, perturb);
    }
    btConvexPenetrationDepthSolver* pd;
    int perturb;
};

} // namespace

CylinderContacts makeCylinderContacts(btConvexPenetrationDepthSolver* pdSolver) {
    static_assert(sizeof(CylinderAlgorithm) <= sizeof(btConvexConvexAlgorithm),
                  "the dispatcher's pool holds algorithms up to the general one's size");
    // A cylinder over a box edge gets several points from the fallback so that
    // its flat base does not pivot on one; curved sides need no such help.
    CylinderContacts c;
    c.cylinderCylinder = std::make_unique<CreateFunc>(pdSolver, 0);
    c.cylinderBox = std::make_unique<CreateFunc>(pdSolver, 3);
    return c;
}

void registerCylinderContacts(btCollisionDispatcher& dispatcher, const CylinderContacts& funcs) {
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                           funcs.cylinderCylinder.get());
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           funcs.cylinderBox.get());
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                           funcs.cylinderBox.get());
}

} // namespace gyrix
