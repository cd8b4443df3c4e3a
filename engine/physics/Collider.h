#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace gyrix {

class Rigidbody;
class PhysicsWorld;
struct ColliderBody;

// A collision shape on its object. Colliders of an object with a Rigidbody move
// with that body; colliders without one are static (they follow their
// transform if it is moved). A trigger collider reports entering colliders
// (OnTriggerEnter) instead of colliding. The shape takes the object's world
// scale (lossyScale); changes of the fields, the scale or the pose are taken
// up at the next physics step or ray cast. Membership in the physics world
// follows isActiveAndEnabled().
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false; // reports entries, never pushes
    glm::vec3 center{0.0f}; // local offset of the shape from the object's origin, metres

    // The Rigidbody of this object, or null (a static collider).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;      // set while the collider is in the world
    std::unique_ptr<ColliderBody> body_; // the world's internal state for this collider
};

// A box, axis-aligned in the object's local frame.
class BoxCollider final : public Collider {
    GYRIX_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f}; // full edge lengths
    static const FieldTableBase& fields();
};

class SphereCollider final : public Collider {
    GYRIX_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    static const FieldTableBase& fields();
};

// A cylinder along the object's local y axis.
class CylinderCollider final : public Collider {
    GYRIX_COMPONENT(CylinderCollider)
public:
    float radius = 0.5f;
    float height = 1.0f; // full height along local y
    static const FieldTableBase& fields();
};

// A static triangle mesh in the object's local frame (no Rigidbody, or a
// kinematic one). On a dynamic Rigidbody it collides as its convex hull.
class MeshCollider final : public Collider {
    GYRIX_COMPONENT(MeshCollider)
public:
    std::vector<glm::vec3> vertices; // local positions, metres
    std::vector<int> indices;        // three per triangle, into vertices
    static const FieldTableBase& fields();
};

} // namespace gyrix
