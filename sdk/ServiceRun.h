#pragma once

#include "engine/core/Engine.h"

namespace gyrix {

// A run is the life of one Engine. The services keep state for a run (what
// remote configuration has done, the stand-ins' records, the game's hooks),
// and one process may build many engines in turn (a test suite does): state
// of an earlier run must not reach the next, where the objects its callbacks
// point at are gone. So that state lives with the engine.
class ServiceRun {
public:
    // The engine of the current run. Services are only used while one exists;
    // asking without one is a wiring fault and ends the process with a message.
    static Engine& engine();
};

// One T per run, made from the run's engine on first use in each run.
template <class T> class PerRun {
public:
    T& get() { return ServiceRun::engine().service<T>(); }
};

} // namespace gyrix
