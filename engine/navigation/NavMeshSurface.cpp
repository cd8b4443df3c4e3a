/*
 * Registers a surface's walkable geometry and build settings with the NavigationSystem while the
 * component is enabled. Nothing is built here: adding marks the mesh stale, and removing also
 * frees it at once. nav_ records the registration and is set and cleared by the system.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene_format/FieldTable.h"

namespace gyrix {

// Only the build settings are copied; the copy starts with nav_ null and registers itself when it
// is enabled.
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : Component(other), agentRadius(other.agentRadius), agentHeight(other.agentHeight),
      maxClimb(other.maxClimb), maxSlope(other.maxSlope), cellSize(other.cellSize) {}

NavMeshSurface::~NavMeshSurface() {
    // After OnDisable nav_ is already null and this is skipped, so the mesh is not thrown away a
    // second time.
    if (nav_) nav_->remove(*this);
}

void NavMeshSurface::OnEnable() {
    if (NavigationSystem* n = NavigationSystem::of(engine())) n->add(*this);
}

void NavMeshSurface::OnDisable() {
    if (nav_) nav_->remove(*this);
}

// Sizes are bounded above as well: an astronomical radius or cell turns the
// build's voxel counts into nonsense.
const FieldTableBase& NavMeshSurface::fields() {
    // cellSize may be 0 because the build reads that as automatic, while agentHeight has to be
    // above 0.
    static const FieldTable<NavMeshSurface> table =
        FieldTable<NavMeshSurface>("Marks walkable geometry (its object's and children's "
                                   "non-trigger box, cylinder and mesh colliders); the first "
                                   "surface's settings govern the build.")
            .field("agentRadius", &NavMeshSurface::agentRadius,
                   "the mesh keeps this far from edges and walls")
            .unit("m")
            .range(0, 100)
            .field("agentHeight", &NavMeshSurface::agentHeight, "headroom a walkable place needs")
            .unit("m")
            .above(0)
            .atMost(100)
            .field("maxClimb", &NavMeshSurface::maxClimb, "highest step an agent walks up")
            .unit("m")
            .range(0, 100)
            .field("maxSlope", &NavMeshSurface::maxSlope, "steepest walkable slope")
            .unit("degrees")
            .range(0, 90)
            .field("cellSize", &NavMeshSurface::cellSize,
                   "voxel size of the build; 0 picks agentRadius / 2")
            .unit("m")
            .range(0, 100);
    return table;
}

} // namespace gyrix
