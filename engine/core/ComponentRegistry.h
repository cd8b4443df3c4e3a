#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;
class FieldTableBase;

// Component types by name: how to make one (scene descriptions name their
// components' types) and the operations that can be bound to controls, called
// from the control script ("call Type.Operation") or invoked after a delay.
class ComponentRegistry {
public:
    using Operation = std::function<void(Component&)>;

    // Each engine has its own registry, filled as its systems are installed.
    static ComponentRegistry& of(Engine& engine);
    static ComponentRegistry& get(); // of the engine of the calling thread

    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        std::map<std::string, Operation, std::less<>> operations;
        // The type's scene fields (engine/scene_format/FieldTable.h); null: it declares none.
        const FieldTableBase& (*fields)() = nullptr;
    };

    template <class T> class TypeBinder {
    public:
        explicit TypeBinder(ComponentRegistry::Entry& entry) : entry_(entry) {}
        TypeBinder& op(std::string name, void (T::*method)()) {
            entry_.operations[std::move(name)] = [method](Component& c) {
                (static_cast<T&>(c).*method)();
            };
            return *this;
        }

    private:
        ComponentRegistry::Entry& entry_;
    };

    // Registers T (declared with GYRIX_COMPONENT) and returns a binder for its operations.
    template <class T> TypeBinder<T> add() {
        Entry& e = entries_[std::string(T::TypeName)];
        e.make = [] { return std::make_unique<T>(); };
        if constexpr (requires { T::fields(); }) e.fields = &T::fields;
        return TypeBinder<T>(e);
    }

    bool hasType(std::string_view type) const;
    std::unique_ptr<Component> make(std::string_view type) const; // null if unknown
    const Operation* operation(std::string_view type, std::string_view name) const;
    std::vector<std::string> operationNames(std::string_view type) const;
    std::vector<std::string> typeNames() const; // in name order
    // The scene fields of a type; null when it is unknown or declares none.
    const FieldTableBase* fields(std::string_view type) const;

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace gyrix
