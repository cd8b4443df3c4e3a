#pragma once

#include "engine/core/Engine.h"

namespace gyrix {

// A run is the life of one Engine. The services keep state for a run (what
// remote configuration has done, the stand-ins' records, the game's hooks);
// engines may run side by side on different threads, and one process may
// build many in turn (a test suite does): state of one run must never reach
// another, where the objects its callbacks point at are not. So that state
// lives with the engine.

// One T per run, made from the run's engine on first use in each run. A static
// member of this type is a constant that reads through the engine of the
// calling thread.
template <class T> class PerRun {
public:
    T& of(Engine& engine) const { return engine.context<T>(); }
    T& get() const { return of(Engine::running()); }
};

} // namespace gyrix
