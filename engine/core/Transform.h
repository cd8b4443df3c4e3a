#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class GameObject;

// Position, rotation and scale relative to the parent, and the hierarchy.
// World values are computed through the parents on demand.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Reparents, keeping the world position when keepWorld is true.
    void setParent(Transform* parent, bool keepWorld = true);
    Transform* find(std::string_view childName) const; // direct child by name
    Transform* findDeep(std::string_view path) const;  // "a/b/c" below this one

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localToWorld() const;
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const; // degrees
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    void rotate(const glm::vec3& eulerDegrees); // about the local axes
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});
    glm::vec3 forward() const; // +z of the object in the world
    glm::vec3 up() const;
    glm::vec3 right() const;

private:
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace gyrix
