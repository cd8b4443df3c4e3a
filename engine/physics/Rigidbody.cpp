#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/scene_format/SceneDescription.h"
#include "internal/PhysicsWorld.h"

namespace gyrix {

Rigidbody::Rigidbody() = default;

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass(other.mass), drag(other.drag), angularDrag(other.angularDrag),
      useGravity(other.useGravity), friction(other.friction), restitution(other.restitution),
      freezeRotationX(other.freezeRotationX), freezeRotationY(other.freezeRotationY),
      freezeRotationZ(other.freezeRotationZ), kinematic_(other.kinematic_),
      velocity_(other.velocity_), angularVelocity_(other.angularVelocity_) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->remove(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (world_) world_->kinematicChanged(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (kinematic_) return;
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    case ForceMode::Acceleration:
        force_ += force * m;
        break;
    case ForceMode::Impulse:
        setVelocity(velocity() + force / m);
        break;
    case ForceMode::VelocityChange:
        setVelocity(velocity() + force);
        break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (kinematic_) return;
    btRigidBody* b = world_ ? world_->bulletBody(*this) : nullptr;
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    case ForceMode::Acceleration:
        setAngularVelocity(angularVelocity() + torque * Physics::fixedTimeStep);
        break;
    case ForceMode::Impulse:
        if (b) {
            b->applyTorqueImpulse(toBt(torque));
            b->activate();
        } else {
            setAngularVelocity(angularVelocity() + torque / (mass > 0 ? mass : 1.0f));
        }
        break;
    case ForceMode::VelocityChange:
        setAngularVelocity(angularVelocity() + torque);
        break;
    }
}

glm::vec3 Rigidbody::velocity() const {
    if (world_)
        if (btRigidBody* b = world_->bulletBody(const_cast<Rigidbody&>(*this)))
            return toGlm(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    if (world_)
        if (btRigidBody* b = world_->bulletBody(*this); b && !kinematic_) {
            b->setLinearVelocity(toBt(v));
            b->activate();
        }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (world_)
        if (btRigidBody* b = world_->bulletBody(const_cast<Rigidbody&>(*this)))
            return toGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (world_)
        if (btRigidBody* b = world_->bulletBody(*this); b && !kinematic_) {
            b->setAngularVelocity(toBt(w));
            b->activate();
        }
}

void Rigidbody::wakeUp() {
    if (world_)
        if (btRigidBody* b = world_->bulletBody(*this)) b->activate();
}

bool Rigidbody::isSleeping() const {
    if (world_)
        if (btRigidBody* b = world_->bulletBody(const_cast<Rigidbody&>(*this)))
            return b->getActivationState() == ISLAND_SLEEPING;
    return false;
}

void Rigidbody::load(FieldReader& f) {
    f.read("mass", mass);
    f.read("drag", drag);
    f.read("angularDrag", angularDrag);
    f.read("useGravity", useGravity);
    f.read("isKinematic", kinematic_);
    f.read("friction", friction);
    f.read("restitution", restitution);
    f.read("freezeRotationX", freezeRotationX);
    f.read("freezeRotationY", freezeRotationY);
    f.read("freezeRotationZ", freezeRotationZ);
    f.read("velocity", velocity_);
    f.read("angularVelocity", angularVelocity_);
    if (!(mass > 0)) f.fail("mass", "must be > 0");
    if (drag < 0) f.fail("drag", "must be >= 0");
    if (angularDrag < 0) f.fail("angularDrag", "must be >= 0");
    if (friction < 0) f.fail("friction", "must be >= 0");
    if (restitution < 0 || restitution > 1) f.fail("restitution", "must be within 0..1");
}

} // namespace gyrix
