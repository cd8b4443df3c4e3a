#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace gyrix {

class Engine;
class Collider;
class GameObject;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // normalised
};

struct RaycastHit {
    Collider* collider = nullptr;    // the collider hit (its object's tag: gameObject->tag)
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};           // world position of the hit
    glm::vec3 normal{0.0f};          // surface normal at the hit, unit length
    float distance = 0.0f;           // from the ray's origin, metres
};

// Sets up physics for an engine: the world, its fixed steps in
// FrameStage::Physics and the collider and Rigidbody component types. Call once
// per Engine, before scenes are loaded.
void installPhysics(Engine& engine);

namespace Physics {

inline constexpr float fixedTimeStep = 0.02f; // game seconds per step

// The closest collider of the live scenes along the ray within maxDistance
// (metres); triggers count unless hitTriggers is false. Nothing when physics
// is not installed.
std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance = 10000.0f,
                                  bool hitTriggers = true);
// Every collider along the ray, nearest first.
std::vector<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance = 10000.0f,
                                   bool hitTriggers = true);

glm::vec3 gravity(Engine& engine);                    // metres / s^2; default (0, -9.81, 0)
void setGravity(Engine& engine, const glm::vec3& g);
int stepCount(Engine& engine);                        // fixed steps run so far

} // namespace Physics

} // namespace gyrix
