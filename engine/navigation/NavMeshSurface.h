#pragma once

#include "engine/core/Component.h"

namespace gyrix {

class NavigationSystem;

// Marks walkable geometry: the non-trigger Box, Cylinder and Mesh colliders of
// its object and of its children. The navigation mesh is built from every
// surface of the live scenes when a scene is activated (and on
// Navigation::buildNavMesh; a surface enabled or disabled at another time has
// it rebuilt at the next Navigation stage). The settings of the first surface
// (in registration order) govern the build. Geometry moved after the build
// is not followed.
class NavMeshSurface final : public Component {
    GYRIX_COMPONENT(NavMeshSurface)
public:
    NavMeshSurface() = default;
    NavMeshSurface(const NavMeshSurface& other);
    NavMeshSurface& operator=(const NavMeshSurface&) = delete;
    ~NavMeshSurface() override;

    float agentRadius = 0.5f; // metres, >= 0: the mesh keeps this far from edges and walls
    float agentHeight = 2.0f; // metres, > 0: headroom a walkable place needs
    float maxClimb = 0.4f;    // metres, >= 0: highest step an agent walks up
    float maxSlope = 45.0f;   // degrees, 0..90: steepest walkable slope
    float cellSize = 0.0f;    // metres, >= 0: voxel size of the build; 0 picks agentRadius / 2

    // Scene fields: "agentRadius", "agentHeight", "maxClimb", "maxSlope", "cellSize".
    void load(FieldReader& f) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    NavigationSystem* nav_ = nullptr; // set while registered
};

} // namespace gyrix
