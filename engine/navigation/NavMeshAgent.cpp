#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene_format/SceneDescription.h"

#include <limits>

namespace gyrix {

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other), speed(other.speed), acceleration(other.acceleration),
      angularSpeed(other.angularSpeed), stoppingDistance(other.stoppingDistance),
      radius(other.radius), height(other.height), baseOffset(other.baseOffset),
      updateRotation(other.updateRotation), avoidance(other.avoidance) {}

NavMeshAgent::~NavMeshAgent() {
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
    return nav_ && crowdIndex_ >= 0;
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->remainingDistance(*this) : std::numeric_limits<float>::infinity();
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    return nav_ ? nav_->desiredVelocity(*this) : glm::vec3(0.0f);
}

void NavMeshAgent::load(FieldReader& f) {
    f.read("speed", speed);
    f.read("acceleration", acceleration);
    f.read("angularSpeed", angularSpeed);
    f.read("stoppingDistance", stoppingDistance);
    f.read("radius", radius);
    f.read("height", height);
    f.read("baseOffset", baseOffset);
    f.read("updateRotation", updateRotation);
    f.read("avoidance", avoidance);
    if (speed < 0) f.fail("speed", "must be >= 0");
    if (!(acceleration > 0)) f.fail("acceleration", "must be > 0");
    if (angularSpeed < 0) f.fail("angularSpeed", "must be >= 0");
    if (stoppingDistance < 0) f.fail("stoppingDistance", "must be >= 0");
    if (!(radius > 0)) f.fail("radius", "must be > 0");
    if (!(height > 0)) f.fail("height", "must be > 0");
}

} // namespace gyrix
