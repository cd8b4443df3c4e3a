#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : Component(other), agentRadius(other.agentRadius), agentHeight(other.agentHeight),
      maxClimb(other.maxClimb), maxSlope(other.maxSlope), cellSize(other.cellSize) {}

NavMeshSurface::~NavMeshSurface() {
    if (nav_) nav_->remove(*this);
}

void NavMeshSurface::OnEnable() {
    if (NavigationSystem* n = NavigationSystem::of(engine())) n->add(*this);
}

void NavMeshSurface::OnDisable() {
    if (nav_) nav_->remove(*this);
}

void NavMeshSurface::load(FieldReader& f) {
    f.read("agentRadius", agentRadius);
    f.read("agentHeight", agentHeight);
    f.read("maxClimb", maxClimb);
    f.read("maxSlope", maxSlope);
    f.read("cellSize", cellSize);
    if (agentRadius < 0) f.fail("agentRadius", "must be >= 0");
    if (!(agentHeight > 0)) f.fail("agentHeight", "must be > 0");
    if (maxClimb < 0) f.fail("maxClimb", "must be >= 0");
    if (maxSlope < 0 || maxSlope > 90) f.fail("maxSlope", "must be within 0..90");
    if (cellSize < 0) f.fail("cellSize", "must be >= 0");
}

} // namespace gyrix
