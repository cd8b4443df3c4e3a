#include "sdk/ServiceRun.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <cstdlib>
#include <memory>

namespace gyrix {

uint64_t ServiceRun::current() {
    static Engine* engine = nullptr;
    static std::weak_ptr<char> alive;
    static uint64_t run = 0;
    Engine* now = Engine::current();
    if (!now) return 0;
    // A new engine may sit where the last one was, so its address alone does
    // not tell; a token held by a (do-nothing) stage hook dies with the engine.
    if (now != engine || alive.expired()) {
        auto token = std::make_shared<char>();
        alive = token;
        now->addStageHook(FrameStage::ServiceEvents, [token] {});
        engine = now;
        ++run;
    }
    return run;
}

Engine& ServiceRun::engine() {
    Engine* engine = Engine::current();
    if (!engine) {
        Log::get().error("an outside service was used while no engine exists");
        std::abort();
    }
    return *engine;
}

} // namespace gyrix
