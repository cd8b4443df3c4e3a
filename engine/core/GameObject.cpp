/*
 * Ties a scene object to its transform tree, its components and the engine. Active and live state
 * are worked out on each call from flags, parents and the scene record, so nothing cached can go
 * stale. Changes to the active flag or the component list are stored first, then handed to the
 * engine to update hook state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace gyrix {

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(&engine), transform_(*this) {}

GameObject::~GameObject() {
    // Unlinks both ways, so parent and child can be destroyed in either order.
    for (Transform* child : transform_.children_)
        child->parent_ = nullptr;
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* at = &transform_; at; at = at->parent())
        if (!at->gameObject().active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine_->refreshTree(*this);
}

bool GameObject::isLive() const {
    return scene_ && scene_->live && !template_;
}

std::string GameObject::path() const {
    std::string out = name;
    for (const Transform* at = transform_.parent(); at; at = at->parent())
        out = at->gameObject().name + "/" + out;
    return out;
}

bool GameObject::isTemplate() const {
    return template_;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    engine_->addToIndex(c);
    // Last, because hooks may run here and need the owner and index in place.
    engine_->refreshComponent(c);
    return c;
}

} // namespace gyrix
