/*
 * Registers the physics component types and forwards the public Physics calls to the engine's
 * PhysicsWorld. The world is looked up on every call, and without one the queries return an empty
 * or default answer instead of failing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "internal/PhysicsWorld.h"

namespace gyrix {

void installPhysics(Engine& engine) {
    auto& reg = ComponentRegistry::of(engine);
    reg.add<BoxCollider>();
    reg.add<SphereCollider>();
    reg.add<CylinderCollider>();
    reg.add<MeshCollider>();
    reg.add<Rigidbody>();
    PhysicsWorld::install(engine);
}

namespace Physics {

std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance,
                                  bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::of(engine);
    return w ? w->raycast(ray, maxDistance, hitTriggers) : std::nullopt;
}

std::vector<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance,
                                   bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::of(engine);
    return w ? w->raycastAll(ray, maxDistance, hitTriggers) : std::vector<RaycastHit>{};
}

std::vector<std::optional<RaycastHit>> raycastBatch(Engine& engine, const std::vector<Ray>& rays,
                                                    float maxDistance, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::of(engine);
    // Keeps one entry per ray even without a world: three rays give three empty optionals, so
    // results can still be indexed by ray.
    if (!w) return std::vector<std::optional<RaycastHit>>(rays.size());
    return w->raycastBatch(rays, maxDistance, hitTriggers);
}

glm::vec3 gravity(Engine& engine) {
    PhysicsWorld* w = PhysicsWorld::of(engine);
    // Without a world this is the documented default, whatever was passed to setGravity before.
    return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void setGravity(Engine& engine, const glm::vec3& g) {
    // The value is kept by the world alone, so a call made before installPhysics is dropped.
    if (PhysicsWorld* w = PhysicsWorld::of(engine)) w->setGravity(g);
}

int stepCount(Engine& engine) {
    PhysicsWorld* w = PhysicsWorld::of(engine);
    return w ? w->stepCount() : 0;
}

} // namespace Physics

} // namespace gyrix
