#pragma once

#include "engine/core/Engine.h"

#include <memory>

namespace gyrix {

// How the app reaches one outside service: through a real SDK binding when one
// was installed with use(), else through the local stand-in. Both belong to
// the run (the engine of the calling thread), so one run's records and
// bindings never reach another. A build for a device binds each service right
// after it makes the engine, before the splash scene loads: the hub asks for
// consent, remote values and the networks in its first frames.
// docs/integrating-sdks.md says what each binding owes the hub;
// tests/sdk/contract checks it.
template <class Interface, class StandIn> class SdkBinding {
public:
    static Interface& of(Engine& engine) {
        if (auto& bound = engine.context<Bound>().sdk) return *bound;
        return engine.template context<StandIn>();
    }
    static Interface& get() { return of(Engine::running()); }
    static void use(std::unique_ptr<Interface> sdk) {
        Engine::running().context<Bound>().sdk = std::move(sdk);
    }

private:
    struct Bound {
        std::unique_ptr<Interface> sdk;
    };
};

} // namespace gyrix
