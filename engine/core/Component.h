#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;
class GameObject;
class Transform;
class Collider;
class FieldTableBase;

// A touch on the collider of a component's object (mouse in the window, script
// commands headless). Positions are screen pixels, origin bottom-left, y up.
struct Touch {
    glm::vec2 screen{0.0f};
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // points out of the other body, towards this one
};

struct Collision {
    GameObject* other = nullptr; // valid for the duration of the callback
    Collider* otherCollider = nullptr;
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};
};

// Base of all behaviour. The engine drives the hooks in one order (see
// Engine::frame): Awake when the object first becomes active in a live scene,
// OnEnable/OnDisable as it is shown and hidden, Start once before the first
// Update, Update and LateUpdate every frame, OnDestroy at the end of the frame
// it was destroyed in. Touch, collision, trigger and focus hooks come from the
// input, physics and application systems.
// Identifies a component class (GYRIX_COMPONENT gives each class its tag).
struct ComponentTypeTag {};
using ComponentType = const ComponentTypeTag*;

class Component : public Object {
public:
    ~Component() override = default;

    virtual std::string_view typeName() const = 0;
    // The concrete class's identity: one tag per class, compared by address.
    virtual ComponentType componentType() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    // A type's scene fields are its field table (engine/scene_format/FieldTable.h),
    // declared as `static const FieldTableBase& fields();`; the registry finds it.

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return delivered_; }
    bool started() const { return started_; }

    // Timed routines owned by this component; they end when it is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Delayed and repeated calls of one of this component's bound operations.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float intervalSeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke(); // every pending call of this component
    bool IsInvoking(std::string_view operation) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTouchDown(const Touch&) {}
    virtual void OnTouchDrag(const Touch&) {}
    virtual void OnTouchUp(const Touch&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    // A screen-space pointer widget of this object entered a tagged 2D zone.
    virtual void OnTriggerEnter2D(GameObject& /*zone*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

protected:
    Component() = default;
    Component(const Component&) = default;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool delivered_ = false; // OnEnable delivered and not yet undone by OnDisable
    bool started_ = false;
    bool destroyed_ = false;
};

// Declares a component type: its name (for scene descriptions, bound
// operations and the control script) and how it is copied.
#define GYRIX_COMPONENT(Type)                                                                      \
public:                                                                                            \
    static constexpr std::string_view TypeName = #Type;                                            \
    static constexpr ::gyrix::ComponentTypeTag TypeTag{};                                          \
    ::gyrix::ComponentType componentType() const override {                                        \
        return &TypeTag;                                                                           \
    }                                                                                              \
    std::string_view typeName() const override {                                                   \
        return TypeName;                                                                           \
    }                                                                                              \
    std::unique_ptr<::gyrix::Component> clone() const override {                                   \
        return std::make_unique<Type>(*this);                                                      \
    }

} // namespace gyrix
