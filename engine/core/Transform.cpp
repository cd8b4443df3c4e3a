/*
 * Works out world position, rotation and scale by walking up the parent chain on each call;
 * nothing is cached. The setters go the other way: they take a world value, undo the parent's
 * transform and store the local one. setParent keeps parent_ and the parent's children_ list in
 * step, and find and findDeep walk down through those lists.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace gyrix {

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The world pose is read while the old parent is still attached; once parent_ changes, the
    // same calls would give the new pose. localScale is not adjusted, so the world scale can
    // change.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
}

Transform* Transform::find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

Transform* Transform::findDeep(std::string_view path) const {
    const Transform* at = this;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        // For "a/b" the first pass looks up "a" and leaves "b"; the second leaves an empty path,
        // which ends the loop. A missing name makes `at` null, and an empty path returns this
        // transform.
        at = at->find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) *
                      glm::mat4_cast(localRotation) * glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

void Transform::setPosition(const glm::vec3& world) {
    localPosition =
        parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(glm::quat(glm::radians(degrees)));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::rotate(const glm::vec3& eulerDegrees) {
    localRotation = localRotation * glm::quat(glm::radians(eulerDegrees));
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& upAxis) {
    glm::vec3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Within about 2.6 degrees of upAxis the two directions no longer fix a sideways axis, so +z
    // stands in, as when looking straight up with the default axis.
    glm::vec3 upUse = std::abs(glm::dot(dir, upAxis)) > 0.999f ? glm::vec3(0, 0, 1) : upAxis;
    setRotation(glm::quatLookAtLH(dir, upUse));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

} // namespace gyrix
