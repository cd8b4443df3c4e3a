#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace gyrix {

// The registered instance of a singleton type T (the game scene's controller,
// the hub...). Each engine keeps its own, so engines side by side never see
// each other's. A static member of this type is a constant that reads through
// the engine of the calling thread, so `T::instance->...`, `*T::instance` and
// `if (T::instance)` read as for a plain pointer. Null when nothing is
// registered, once the instance is destroyed, or when no engine exists.
template <class T> class RunInstance {
public:
    T* get() const {
        Engine* engine = Engine::current();
        return engine ? get(*engine) : nullptr;
    }
    T* get(Engine& engine) const { return slot(engine).get(); }
    void set(Engine& engine, T* instance) const { slot(engine) = Ref<T>(instance); }
    // The registered instance, else the first active T in the engine's scenes,
    // which is then registered: a singleton found on first use.
    T* find(Engine& engine) const {
        if (!get(engine)) set(engine, engine.findObjectOfType<T>());
        return get(engine);
    }
    T* find() const {
        Engine* engine = Engine::current();
        return engine ? find(*engine) : nullptr;
    }

    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    struct Slot {
        Ref<T> instance;
    };
    static Ref<T>& slot(Engine& engine) { return engine.context<Slot>().instance; }
};

} // namespace gyrix
