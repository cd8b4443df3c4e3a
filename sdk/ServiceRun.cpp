/*
 * Hands out the current engine; with none it logs an error and aborts, since a reference cannot be
 * null.
 */
#include "sdk/ServiceRun.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace gyrix {

Engine& ServiceRun::engine() {
    Engine* engine = Engine::current();
    if (!engine) {
        Log::get().error("an outside service was used while no engine exists");
        std::abort();
    }
    return *engine;
}

} // namespace gyrix
