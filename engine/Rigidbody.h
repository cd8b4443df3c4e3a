#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>
#include <memory>

namespace gyrix {

class PhysicsWorld;
struct RigidbodyState;

enum class ForceMode {
    Force,          // newtons, applied continuously over the next step (call every frame to keep pushing)
    Impulse,        // newton-seconds, changes the velocity at once
    Acceleration,   // metres / s^2 over the next step, independent of mass
    VelocityChange, // metres / s, at once, independent of mass
};

// Puts its object under physics. Dynamic: gravity, forces and contacts move it
// and the body writes its pose back to the transform after each step.
// Kinematic: the body follows the transform (and pushes dynamic bodies) and
// is never moved by physics. The object's colliders give the body its shape;
// without one it does not take part in the world.
class Rigidbody final : public Component {
    GYRIX_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;
    ~Rigidbody() override;

    float mass = 1.0f;          // kilograms, > 0
    float drag = 0.0f;          // linear damping, fraction of velocity lost per second, 0..1
    float angularDrag = 0.05f;  // angular damping, fraction per second, 0..1
    bool useGravity = true;     // read at every step
    float friction = 0.5f;      // surface friction coefficient, >= 0
    float restitution = 0.0f;   // bounciness, 0..1
    glm::bvec3 freezeRotation{false}; // lock rotation about the world x, y, z axes

    bool isKinematic() const { return kinematic_; }
    // Switching to dynamic keeps the pose and starts from rest; switching to
    // kinematic stops the body where it is.
    void setKinematic(bool kinematic);

    // Force and Acceleration act during the next step; Impulse and
    // VelocityChange at once. No effect on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    glm::vec3 velocity() const;                     // metres / s
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;              // radians / s, world axes
    void setAngularVelocity(const glm::vec3& w);
    // Wakes a resting body (physics puts bodies at rest to sleep).
    void wakeUp();
    bool isSleeping() const;

    // Scene fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "friction", "restitution", "freezeRotation".
    void load(FieldReader& f) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    PhysicsWorld* world_ = nullptr;          // set while the body is in the world
    std::unique_ptr<RigidbodyState> state_;  // the world's internal state for this body
};

} // namespace gyrix
