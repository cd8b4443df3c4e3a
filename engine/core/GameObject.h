#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace gyrix {

class Engine;
struct SceneRecord;

// A scene object: name, tag, active flag, transform and components. Created
// and destroyed through the Engine, which owns it.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    bool compareTag(std::string_view t) const { return tag == t; }
    // Its name under its parents' from its root, joined by "/" ("Ui/Buy").
    std::string path() const;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // In a scene that is running (not a template, not a scene still loading).
    bool isLive() const;
    bool isTemplate() const;
    bool isDestroyed() const { return destroyed_; }
    const SceneRecord& scene() const { return *scene_; }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) {
        return attach(std::move(component));
    }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = as<T>(*c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = as<T>(*c)) out.push_back(t);
        return out;
    }
    // `c` as a T, or null. A class with no subclasses is told by its tag,
    // cheaper than a dynamic_cast (which compares type names).
    template <class T> static T* as(Component& c) {
        if constexpr (std::is_final_v<T>)
            return c.componentType() == &T::TypeTag ? static_cast<T*>(&c) : nullptr;
        else
            return dynamic_cast<T*>(&c);
    }
    // This object first, then its children depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> T* getComponentInParent() {
        for (Transform* at = &transform_; at; at = at->parent())
            if (T* t = at->gameObject().getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneBuilder;
    Component& attach(std::unique_ptr<Component> component);

    Engine* engine_;
    Transform transform_;
    bool active_ = true;
    bool destroyed_ = false;
    bool template_ = false;
    uint64_t serial_ = 0; // creation order in the engine
    // Its components with OnEnable delivered, and whether the engine's list
    // of objects to visit each frame holds it.
    size_t delivered_ = 0;
    bool running_ = false;
    const SceneRecord* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace gyrix
