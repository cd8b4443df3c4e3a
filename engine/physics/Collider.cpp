#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/SceneDescription.h"
#include "internal/PhysicsWorld.h"

namespace gyrix {

Collider::Collider() = default;

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center) {}

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* at = &gameObject().transform(); at; at = at->parent())
        if (Rigidbody* rb = at->gameObject().getComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->remove(*this);
}

void Collider::loadCommon(FieldReader& f) {
    f.read("isTrigger", isTrigger);
    f.read("center", center);
}

void BoxCollider::load(FieldReader& f) {
    loadCommon(f);
    f.read("size", size);
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) f.fail("size", "every edge must be > 0");
}

void SphereCollider::load(FieldReader& f) {
    loadCommon(f);
    f.read("radius", radius);
    if (!(radius > 0)) f.fail("radius", "must be > 0");
}

void CylinderCollider::load(FieldReader& f) {
    loadCommon(f);
    f.read("radius", radius);
    f.read("height", height);
    if (!(radius > 0)) f.fail("radius", "must be > 0");
    if (!(height > 0)) f.fail("height", "must be > 0");
}

void MeshCollider::load(FieldReader& f) {
    loadCommon(f);
    f.read("vertices", vertices);
    f.read("indices", indices);
    if (indices.size() % 3 != 0) f.fail("indices", "must hold three indices per triangle");
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) {
            f.fail("indices", "index " + std::to_string(i) + " is not a vertex");
            break;
        }
}

} // namespace gyrix
