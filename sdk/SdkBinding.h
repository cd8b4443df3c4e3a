#pragma once

#include "sdk/ServiceRun.h"

#include <memory>

namespace gyrix {

// How the app reaches one outside service: through a real SDK binding when one
// was installed with use(), else through the local stand-in, made afresh for
// each run (engine) so one run's records never reach the next.
template <class Interface, class StandIn> class SdkBinding {
public:
    static Interface& get() {
        if (binding()) return *binding();
        return ServiceRun::engine().template service<StandIn>();
    }
    static void use(std::unique_ptr<Interface> sdk) { binding() = std::move(sdk); }

private:
    static std::unique_ptr<Interface>& binding() {
        static std::unique_ptr<Interface> sdk;
        return sdk;
    }
};

} // namespace gyrix
