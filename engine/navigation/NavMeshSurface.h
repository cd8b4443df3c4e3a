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

    // Scene fields: meanings, units and limits in fields().
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.0f;

    static const FieldTableBase& fields();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    NavigationSystem* nav_ = nullptr; // set while registered
};

} // namespace gyrix
