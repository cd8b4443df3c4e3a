#pragma once

// What every binding of an outside service owes the hub, whatever SDK is
// behind it: each callback later than the call that caused it, inside a
// frame, on the engine's thread (a binding whose SDK answers on its own
// threads posts to the engine's ServiceQueue). The contract suites check it
// through the service interfaces only; each suite is parameterised over the
// bindings by a factory, so a build for a device adds its real binding to
// the list and runs the same tests there.

#include "engine/core/Engine.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace gyrix::contract {

// A binding of the interface `Sdk`, made for one engine.
template <class Sdk> struct Binding {
    const char* name;
    std::function<std::unique_ptr<Sdk>(Engine&)> make;
};

template <class Sdk> void PrintTo(const Binding<Sdk>& b, std::ostream* os) {
    *os << b.name;
}

struct ContractRun {
    Engine engine;
    ServiceQueue& queue = ServiceQueue::of(engine);
    DeviceProfile& profile = DeviceProfile::of(engine);
    const std::thread::id engineThread = std::this_thread::get_id();
    bool inCall = false;
    bool inFrame = false;

    void set(const std::string& assignment) {
        std::string error;
        ASSERT_TRUE(profile.set(assignment, &error)) << error;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            inFrame = true;
            engine.frame(0.1f);
            inFrame = false;
        }
    }
    // Frames until `done` holds, at most `seconds` of them; whether it held.
    bool until(const std::function<bool()>& done, float seconds = 30) {
        for (int i = 0; i < int(seconds * 10) && !done(); ++i)
            frames(1);
        return done();
    }
    // Runs one call to the SDK; a callback raised inside it breaks the contract.
    template <class F> void call(F&& f) {
        inCall = true;
        f();
        inCall = false;
    }
};

// Counts the callbacks of one kind and notes every way one broke the contract.
struct Probe {
    Probe(ContractRun& run, std::string name) : run(run), name(std::move(name)) {}
    ContractRun& run;
    std::string name;
    int calls = 0;
    std::vector<std::string> faults;

    void hit() {
        ++calls;
        if (run.inCall) faults.push_back(name + ": inside the call that caused it");
        if (!run.inFrame) faults.push_back(name + ": outside a frame");
        if (std::this_thread::get_id() != run.engineThread)
            faults.push_back(name + ": off the engine's thread");
    }
    template <class... Args> std::function<void(Args...)> fn() {
        return [this](Args...) { hit(); };
    }
};

inline void expectSound(const std::vector<const Probe*>& probes) {
    for (const Probe* p : probes)
        for (const std::string& fault : p->faults)
            ADD_FAILURE() << fault;
}

} // namespace gyrix::contract
