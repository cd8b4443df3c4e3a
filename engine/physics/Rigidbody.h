#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <memory>

namespace gyrix {

class PhysicsWorld;
struct RigidbodyState;

enum class ForceMode {
    Force,   // newtons, applied continuously over the next step (call every frame to keep pushing)
    Impulse, // newton-seconds, changes the velocity at once
    Acceleration,   // metres / s^2 over the next step, independent of mass
    VelocityChange, // metres / s, at once, independent of mass
};

// Puts its object under physics. Dynamic: gravity, forces and contacts move it
// and the body writes its pose back to the transform after each step.
// Kinematic: the body follows the transform (and pushes dynamic bodies) and
// is never moved by physics. The non-trigger colliders of the object and of
// its children (down to the next Rigidbody) give the body its shape, placed as
// they are when the body joins the world; a body without colliders still falls
// but touches nothing.
class Rigidbody final : public Component {
    GYRIX_COMPONENT(Rigidbody)
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;
    ~Rigidbody() override;

    // Scene fields (see fields()).
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    float friction = 0.5f;
    float restitution = 0.0f;
    // Locks of rotation by physics about the world axes; a spinning top keeps
    // its spin about y with x and z frozen. Read when the body joins the world
    // or switches between kinematic and dynamic.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    bool isKinematic() const { return kinematic_; }
    // Switching to dynamic keeps the pose and starts from rest; switching to
    // kinematic stops the body where it is.
    void setKinematic(bool kinematic);

    // Force and Acceleration act during the next step; Impulse and
    // VelocityChange at once. No effect on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    glm::vec3 velocity() const; // metres / s
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians / s, world axes
    void setAngularVelocity(const glm::vec3& w);
    // Wakes a resting body (physics puts bodies at rest to sleep).
    void wakeUp();
    bool isSleeping() const;

    // The scene fields, with their units and limits.
    static const FieldTableBase& fields();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    glm::vec3 velocity_{0.0f}; // used while the body is not in the world
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};                 // accumulated for the next step (world units: N)
    glm::vec3 torque_{0.0f};                // N·m
    PhysicsWorld* world_ = nullptr;         // set while the body is in the world
    std::unique_ptr<RigidbodyState> state_; // the world's internal state for this body
};

} // namespace gyrix
