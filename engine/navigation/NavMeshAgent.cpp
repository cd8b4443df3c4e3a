/*
 * Connects an agent component to the NavigationSystem, which does the path finding and movement.
 * Enabling registers the agent and disabling removes it; nav_ is set just between the two, and the
 * methods use it to choose between forwarding the call and giving an answer for an unregistered
 * agent. A destination outlives being disabled and is sent again when the agent is next placed.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene_format/FieldTable.h"

#include <limits>

namespace gyrix {

// Copies the settings alone. nav_, crowdIndex_ and the destination keep their defaults, because a
// copy that shared a crowd index would steer and remove the other agent.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other), speed(other.speed), acceleration(other.acceleration),
      angularSpeed(other.angularSpeed), stoppingDistance(other.stoppingDistance),
      radius(other.radius), height(other.height), baseOffset(other.baseOffset),
      updateRotation(other.updateRotation), avoidance(other.avoidance) {}

NavMeshAgent::~NavMeshAgent() {
    // remove() clears nav_, so this does nothing after OnDisable has run. Without it the system
    // would keep a dangling pointer in its agent list.
    if (nav_) nav_->remove(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavigationSystem* n = NavigationSystem::of(engine())) n->add(*this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->remove(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!nav_) { // disabled or no navigation: kept for when it is enabled
        destination_ = target;
        // place() looks at this flag and sends the stored destination to the crowd once the agent
        // is enabled and on the mesh.
        hasDestination_ = true;
        return false;
    }
    return nav_->setDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
    if (nav_)
        nav_->resetPath(*this);
    else
        hasDestination_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    // Being registered is not enough: an agent that is off the mesh, or waiting for one to be
    // built, has nav_ set but crowdIndex_ -1.
    return nav_ && crowdIndex_ >= 0;
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->remainingDistance(*this) : std::numeric_limits<float>::infinity();
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    return nav_ ? nav_->desiredVelocity(*this) : glm::vec3(0.0f);
}

const FieldTableBase& NavMeshAgent::fields() {
    static const FieldTable<NavMeshAgent> table =
        FieldTable<NavMeshAgent>("Steers its object along the navigation mesh towards a "
                                 "destination while enabled; disabled, it leaves the object to "
                                 "physics.")
            .field("speed", &NavMeshAgent::speed, "top speed")
            .unit("m/s")
            .atLeast(0)
            .field("acceleration", &NavMeshAgent::acceleration,
                   "how fast it reaches that speed (and stops)")
            .unit("m/s^2")
            .above(0)
            .field("angularSpeed", &NavMeshAgent::angularSpeed,
                   "turn rate (transform-driven agents only)")
            .unit("degrees/s")
            .atLeast(0)
            .field("stoppingDistance", &NavMeshAgent::stoppingDistance,
                   "stops once this close to the destination")
            .unit("m")
            .atLeast(0)
            .field("radius", &NavMeshAgent::radius, "the agent's circle, for paths and avoidance")
            .unit("m")
            .above(0)
            .field("height", &NavMeshAgent::height, "the agent's height")
            .unit("m")
            .above(0)
            .field("baseOffset", &NavMeshAgent::baseOffset,
                   "how far the object's origin is above the mesh (transform-driven)")
            .unit("m")
            .field("updateRotation", &NavMeshAgent::updateRotation,
                   "turn a transform-driven object to face its motion")
            .field("avoidance", &NavMeshAgent::avoidance,
                   "steer around other agents (off: bodies meet, physics separates them)");
    return table;
}

} // namespace gyrix
