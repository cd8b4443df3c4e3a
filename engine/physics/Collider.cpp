/*
 * Connects colliders to their engine's physics world and builds the field table of each shape.
 * Enabling a collider adds it to the world if there is one; disabling or destroying it goes
 * through world_, which is null while the collider is outside. The tables start from one shared
 * set of fields, to which each shape adds its own units, limits and checks.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/FieldTable.h"
#include "internal/PhysicsWorld.h"

namespace gyrix {

Collider::Collider() = default;

// Copies only the settings: world_ and body_ start null, so the copy joins the world through its
// own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center) {}

Collider::~Collider() {
    // Without this the world could keep a pointer to a destroyed collider.
    if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and climbs the parents, so the nearest Rigidbody wins
    // and a shape on a child object belongs to the body above it.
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

namespace {

// The fields every collider has, then the shape's own.
template <class C> FieldTable<C> colliderFields(std::string meaning) {
    // unit and above qualify the field named just before them, so the order of the chain matters.
    return FieldTable<C>(std::move(meaning))
        .field("isTrigger", &Collider::isTrigger,
               "reports colliders entering it (OnTriggerEnter) instead of colliding")
        .field("center", &Collider::center, "offset of the shape from the object's origin")
        .unit("m");
}

} // namespace

const FieldTableBase& BoxCollider::fields() {
    static const FieldTable<BoxCollider> table =
        colliderFields<BoxCollider>("A box collider, axis-aligned in the object's local frame.")
            .field("size", &BoxCollider::size, "full edge lengths")
            .unit("m")
            .above(0);
    return table;
}

const FieldTableBase& SphereCollider::fields() {
    static const FieldTable<SphereCollider> table =
        colliderFields<SphereCollider>("A sphere collider.")
            .field("radius", &SphereCollider::radius, "the sphere's radius")
            .unit("m")
            .above(0);
    return table;
}

const FieldTableBase& CylinderCollider::fields() {
    static const FieldTable<CylinderCollider> table =
        colliderFields<CylinderCollider>("A cylinder collider along the object's local y axis.")
            .field("radius", &CylinderCollider::radius, "the cylinder's radius")
            .unit("m")
            .above(0)
            .field("height", &CylinderCollider::height, "full height along local y")
            .unit("m")
            .above(0);
    return table;
}

const FieldTableBase& MeshCollider::fields() {
    static const FieldTable<MeshCollider> table =
        colliderFields<MeshCollider>("A static triangle mesh in the object's local frame; on a "
                                     "dynamic Rigidbody it collides as its convex hull.")
            .field("vertices", &MeshCollider::vertices, "local positions")
            .unit("m")
            .field("indices", &MeshCollider::indices, "three per triangle, into vertices")
            .unit("vertex index")
            .check(
                [](const MeshCollider& m, FieldReader& f) {
                    // Seven indices leave a remainder of 1 and fail; an empty list passes both
                    // checks.
                    if (m.indices.size() % 3 != 0)
                        f.fail("indices", "must hold three indices per triangle");
                    // With 4 vertices, 0 to 3 are valid, while -1 and 4 fail.
                    for (int i : m.indices)
                        if (i < 0 || size_t(i) >= m.vertices.size()) {
                            f.fail("indices", "index " + std::to_string(i) + " is not a vertex");
                            // One message is enough, however many indices are bad.
                            break;
                        }
                },
                {"indices come in threes and each names a vertex"});
    return table;
}

} // namespace gyrix
