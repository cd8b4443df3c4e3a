#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace gyrix {

class NavigationSystem;

// Steers its object along the navigation mesh towards a destination while it
// is enabled (Component::setEnabled); while disabled it leaves the object to
// physics. Enabling places the agent where its object is now; an object off
// the mesh leaves the agent inactive (isOnNavMesh() false, logged once) until
// it is enabled again or given a destination while near the mesh.
//
// What it moves: a dynamic Rigidbody on the same object gets its horizontal
// velocity set every frame (gravity and contacts stay with physics, so bodies
// still collide and push each other); a kinematic Rigidbody, or none, has its
// transform moved to the agent's position (plus baseOffset) while it has a
// destination. The agent follows the object: each frame it starts from where
// physics or code has put it, and an object pushed or fallen off the mesh
// makes the agent inactive (logged once).
class NavMeshAgent final : public Component {
    GYRIX_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);
    NavMeshAgent& operator=(const NavMeshAgent&) = delete;
    ~NavMeshAgent() override;

    // Scene fields: meanings, units and limits in fields().
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool updateRotation = true;
    bool avoidance = false;

    // Sets where to go: the nearest point of the mesh to `target`. False when
    // the agent is not on the mesh or nothing walkable is near the target; the
    // destination is kept either way and followed once the agent is placed.
    bool SetDestination(const glm::vec3& target);
    void ResetPath(); // stop and forget the destination
    bool isOnNavMesh() const;
    bool hasDestination() const { return hasDestination_; }
    glm::vec3 destination() const { return destination_; }
    // Path length still to go (metres); infinity when not on the mesh or without a destination.
    float remainingDistance() const;
    glm::vec3 desiredVelocity() const; // the steering velocity of the last update, metres / s

    static const FieldTableBase& fields();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    NavigationSystem* nav_ = nullptr; // set while registered
    int crowdIndex_ = -1;             // in the crowd while >= 0
    bool hasDestination_ = false;
    bool destinationSent_ = false; // the crowd has the current destination
    bool arrived_ = false;         // within stoppingDistance, held still
    bool offMeshLogged_ = false;
    glm::vec3 destination_{0.0f};
};

} // namespace gyrix
