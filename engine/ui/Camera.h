#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

#include <glm/glm.hpp>

namespace gyrix {

// A perspective camera looking along its object's +z (forward), with its +y
// up, drawing the whole screen. Screen points are pixels, origin bottom-left
// (see Screen.h); their z is the depth in world units along the camera's
// forward. The object's scale does not affect the view.
class Camera final : public Component {
    GYRIX_COMPONENT(Camera)
public:
    // Scene fields; their units and limits are in fields().
    float fieldOfView = 60.0f;
    float landscapeFieldOfView =
        0.0f; // the same while the screen is wider than tall; 0: fieldOfView
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    static const FieldTableBase& fields();

    // Of the active cameras tagged "MainCamera" the one of the highest depth,
    // the first in creation order among equals; null if none.
    static Camera* main(Engine& engine);

    // x, y in pixels and z the depth along forward. A point with z <= 0 is
    // not in front of the camera; its x and y mean nothing then.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at depth z (along forward) under pixel x, y; the inverse
    // of WorldToScreenPoint for points in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenWithDepth) const;
    // From the near plane under the pixel, away from the camera.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    float aspect() const; // screen width / height
    // The vertical view angle for the screen's shape now, in degrees.
    float viewAngle() const;
    // For the renderer: world to view (left-handed, +z forward) and view to
    // OpenGL clip space (depth -1..1).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
};

} // namespace gyrix
