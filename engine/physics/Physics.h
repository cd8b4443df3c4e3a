#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

// Physics on Bullet. One world per Engine holds the colliders and bodies of
// every live scene (the active one and the persistent one); an object joins
// it when it becomes active in a live scene and leaves when it is hidden or
// destroyed, so a scene replacement takes its bodies with it.
//
// Stepping: in FrameStage::Physics, as many fixed steps of 0.02 s as game time
// owes (none while the time scale is 0; at most 25 in one frame). Before each
// step kinematic bodies and static colliders take their transforms' poses,
// after it dynamic bodies write theirs back; then the step's callbacks run,
// never during the step itself:
//  - Component::OnCollisionEnter, once per new touching pair of bodies, to the
//    running components of both sides (each collider's object and, when it
//    differs, its body's object). Collision::contacts[i].normal points out of
//    the other body towards the receiver; relativeVelocity is the receiver's
//    velocity minus the other's, as they were before the step.
//  - Component::OnTriggerEnter(Collider&), once per entry of a collider into
//    a trigger, to the trigger's object (with the entering collider) and to
//    the entering collider's object and body (with the trigger).
// Who meets whom: dynamic bodies meet everything; kinematic bodies and static
// colliders do not meet each other; a static trigger sees bodies only, a
// trigger on a body sees static colliders as well.
// Determinism: the same calls in the same order give the same results;
// callbacks come in registration order of the pairs.

namespace gyrix {

class Engine;
class Collider;
class GameObject;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // normalised
};

struct RaycastHit {
    Collider* collider = nullptr; // the collider hit (its object's tag: gameObject->tag)
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};  // world position of the hit
    glm::vec3 normal{0.0f}; // surface normal at the hit, unit length
    float distance = 0.0f;  // from the ray's origin, metres
};

// Sets up physics for an engine: the world, its fixed steps in
// FrameStage::Physics and the collider and Rigidbody component types. Call once
// per Engine, before scenes are loaded.
void installPhysics(Engine& engine);

namespace Physics {

inline constexpr float fixedTimeStep = 0.02f; // game seconds per step

// The closest collider of the live scenes along the ray within maxDistance
// (metres); triggers count unless hitTriggers is false. A ray that starts
// inside a collider does not hit that one. Colliders are where their
// transforms are at the moment of the cast (moved objects need no step
// first). Nothing when physics is not installed.
std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance = 10000.0f,
                                  bool hitTriggers = true);
// Every collider along the ray, nearest first.
std::vector<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance = 10000.0f,
                                   bool hitTriggers = true);
// raycast for many rays against one snapshot of the world (cheaper than one
// call per ray: the transforms are read once).
std::vector<std::optional<RaycastHit>> raycastBatch(Engine& engine, const std::vector<Ray>& rays,
                                                    float maxDistance = 10000.0f,
                                                    bool hitTriggers = true);

glm::vec3 gravity(Engine& engine); // metres / s^2; default (0, -9.81, 0)
void setGravity(Engine& engine, const glm::vec3& g);
int stepCount(Engine& engine); // fixed steps run so far

} // namespace Physics

} // namespace gyrix
