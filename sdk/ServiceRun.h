#pragma once

#include <cstdint>
#include <memory>

namespace gyrix {

class Engine;

// A run is the life of one Engine. The services keep state for a run (what
// remote configuration has done, the stand-ins' records, the game's hooks),
// and one process may build many engines in turn (a test suite does): state
// of an earlier run must not reach the next, where the objects its callbacks
// point at are gone. Such singletons live in a PerRun and start afresh when
// the run has changed.
class ServiceRun {
public:
    // The current run's number, from 1; 0 while no engine exists.
    static uint64_t current();
    // The engine of the current run. Services are only used while one exists;
    // asking without one is a wiring fault and ends the process with a message.
    static Engine& engine();
};

// One T per run, made from the run's engine on first use in each run.
template <class T> class PerRun {
public:
    T& get() {
        uint64_t run = ServiceRun::current();
        if (!object_ || run_ != run) {
            object_.reset();
            object_ = std::make_unique<T>(ServiceRun::engine());
            run_ = run;
        }
        return *object_;
    }

private:
    std::unique_ptr<T> object_;
    uint64_t run_ = 0;
};

} // namespace gyrix
