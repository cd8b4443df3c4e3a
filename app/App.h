#pragma once

#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace gyrix {

struct AppOptions {
    bool headless = false;
    std::string script;            // control script file; empty: standard input
    std::filesystem::path dataDir; // settings store, recorded events, caches
    std::string profile;           // device profile of the service stand-ins
    uint64_t seed = 1;
    std::string scene; // start here instead of the first scene
};

// The data directory when none is given: $XDG_DATA_HOME/gyrix, else ~/.local/share/gyrix.
std::filesystem::path defaultDataDir();

// The app wired together: engine, store, scenes and the control script.
class App {
public:
    App(const AppOptions& options, std::ostream& out);
    ~App();

    Engine& engine() { return *engine_; }
    ControlScript& script() { return *script_; }

    // Loads the first scene. False (logged) when it is unknown, cannot be
    // built, or the set-up failed (an unusable device profile, say).
    bool start();
    // Prints the scene-format reference of every component type the app
    // registers (docs/scene-format.md), touching nothing on disk.
    static void describeComponents(std::ostream& out);
    // Runs the control script headless; returns the exit code.
    int runScript(std::istream& in, std::ostream& err);

private:
    void installLayers();

    AppOptions options_;
    std::string installError_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ControlScript> script_;
};

} // namespace gyrix
