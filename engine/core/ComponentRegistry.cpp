/*
 * Looks up component types by name for one engine: how to make one, its bound operations and its
 * scene fields. The queries share the entries_ map and answer an unknown type with null, false or
 * an empty list, so callers must test the result.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Engine.h"

namespace gyrix {

ComponentRegistry& ComponentRegistry::of(Engine& engine) {
    return engine.context<ComponentRegistry>();
}

ComponentRegistry& ComponentRegistry::get() {
    // Aborts through Engine::running() when the calling thread has no engine.
    return of(Engine::running());
}

bool ComponentRegistry::hasType(std::string_view type) const {
    return entries_.contains(type);
}

std::unique_ptr<Component> ComponentRegistry::make(std::string_view type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : it->second.make();
}

const ComponentRegistry::Operation* ComponentRegistry::operation(std::string_view type,
                                                                 std::string_view name) const {
    auto it = entries_.find(type);
    if (it == entries_.end()) return nullptr;
    auto op = it->second.operations.find(name);
    // Points into the map's own node, so it stays valid while other types and operations are
    // added.
    return op == it->second.operations.end() ? nullptr : &op->second;
}

std::vector<std::string> ComponentRegistry::operationNames(std::string_view type) const {
    std::vector<std::string> names;
    auto it = entries_.find(type);
    if (it != entries_.end())
        for (auto& [name, op] : it->second.operations)
            names.push_back(name);
    return names;
}

std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> names;
    for (auto& [name, entry] : entries_)
        names.push_back(name);
    return names;
}

const FieldTableBase* ComponentRegistry::fields(std::string_view type) const {
    auto it = entries_.find(type);
    // Null covers both an unknown type and one registered without a table.
    return it == entries_.end() || !it->second.fields ? nullptr : &it->second.fields();
}

} // namespace gyrix
