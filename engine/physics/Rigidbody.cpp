/*
 * Keeps a body's settings and motion, and passes changes on to its Bullet body while it has one.
 * Velocities live in two places: getters prefer the Bullet body and fall back to the stored
 * fields, while setters write the stored field and then the Bullet body if it is not kinematic.
 * Continuous forces and torques are summed in force_ and torque_, whereas impulses and velocity
 * changes act on the velocity at once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/scene_format/FieldTable.h"
#include "internal/PhysicsWorld.h"

namespace gyrix {

Rigidbody::Rigidbody() = default;

// World membership and the sums in force_ and torque_ are not copied. The velocities come from the
// stored fields, not from the source's Bullet body.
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
    // Setting the same value again stops here, so the world hears of real changes only.
    if (kinematic == kinematic_) return;
    // Set before the world is told, so that kinematicChanged finds the new value on the body.
    kinematic_ = kinematic;
    if (world_) world_->kinematicChanged(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (kinematic_) return;
    // A mass of zero or less counts as 1, which keeps the impulse division below finite.
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    case ForceMode::Acceleration:
        // Scaled by mass so that it can share the sum with plain forces: an acceleration of 3 on a
        // mass of 2 adds a force of 6.
        force_ += force * m;
        break;
    case ForceMode::Impulse:
        // Starts from the current velocity, so several impulses add up. An impulse of 10 on a mass
        // of 2 adds 5 m/s.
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
        // Applied at once as one fixed step's worth, without going through torque_: 10 rad/s^2
        // adds 10 * 0.02 = 0.2 rad/s per call.
        setAngularVelocity(angularVelocity() + torque * Physics::fixedTimeStep);
        break;
    case ForceMode::Impulse:
        if (b) {
            // Bullet turns the impulse into spin through the body's inertia, so the same impulse
            // can act differently about different axes.
            b->applyTorqueImpulse(toBt(torque));
            b->activate();
        } else {
            // With no Bullet body there is no inertia to use, so the mass takes its place and the
            // result waits in angularVelocity_.
            setAngularVelocity(angularVelocity() + torque / (mass > 0 ? mass : 1.0f));
        }
        break;
    case ForceMode::VelocityChange:
        setAngularVelocity(angularVelocity() + torque);
        break;
    }
}

glm::vec3 Rigidbody::velocity() const {
    // While a Bullet body exists its value is the current one, since the simulation changes it.
    // The const_cast is there because bulletBody takes a non-const reference.
    if (world_)
        if (btRigidBody* b = world_->bulletBody(const_cast<Rigidbody&>(*this)))
            return toGlm(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    // Stored in every case, so a velocity set before the body joins the world is not lost.
    velocity_ = v;
    if (world_)
        if (btRigidBody* b = world_->bulletBody(*this); b && !kinematic_) {
            b->setLinearVelocity(toBt(v));
            // Bullet does not move a sleeping body, and setting its velocity does not wake it.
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
    // Only Bullet's ISLAND_SLEEPING state counts; a body that merely wants to deactivate is still
    // awake, and one without a Bullet body is never asleep.
    if (world_)
        if (btRigidBody* b = world_->bulletBody(const_cast<Rigidbody&>(*this)))
            return b->getActivationState() == ISLAND_SLEEPING;
    return false;
}

const FieldTableBase& Rigidbody::fields() {
    // isKinematic, velocity and angularVelocity are bound straight to their members, so writing
    // them through the table bypasses the setters and does not notify the world.
    static const FieldTable<Rigidbody> table =
        FieldTable<Rigidbody>(
            "Puts its object under physics: dynamic (gravity, forces and contacts "
            "move it) or kinematic (it follows its transform).")
            .field("mass", &Rigidbody::mass, "the body's mass")
            .unit("kg")
            .above(0)
            .field("drag", &Rigidbody::drag,
                   "linear drag: the velocity is scaled by 1/(1 + drag*dt) each step")
            .unit("1/s")
            .atLeast(0)
            .field("angularDrag", &Rigidbody::angularDrag, "angular drag, as drag")
            .unit("1/s")
            .atLeast(0)
            .field("useGravity", &Rigidbody::useGravity, "gravity pulls it (read at every step)")
            .field("isKinematic", &Rigidbody::kinematic_,
                   "follows its transform and is never moved by physics")
            .field("friction", &Rigidbody::friction,
                   "surface friction coefficient, averaged with the other side's")
            .atLeast(0)
            .field("restitution", &Rigidbody::restitution,
                   "bounciness, averaged with the other side's (colliders alone have 0)")
            .range(0, 1)
            .field("freezeRotationX", &Rigidbody::freezeRotationX,
                   "physics does not turn it about the world x axis")
            .field("freezeRotationY", &Rigidbody::freezeRotationY, "likewise about y")
            .field("freezeRotationZ", &Rigidbody::freezeRotationZ, "likewise about z")
            .field("velocity", &Rigidbody::velocity_, "velocity when it joins the world")
            .unit("m/s")
            .field("angularVelocity", &Rigidbody::angularVelocity_,
                   "angular velocity about the world axes when it joins the world")
            .unit("rad/s");
    return table;
}

} // namespace gyrix
