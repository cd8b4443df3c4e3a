#pragma once

#include "app/SessionSetup.h"
#include "app/TemporaryDir.h"
#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace gyrix {

class SessionRecorder;

struct AppOptions {
    bool headless = false;
    std::string script;            // control script file; empty: standard input
    std::filesystem::path dataDir; // settings store, recorded events, caches
    std::string profile;           // device profile of the service stand-ins
    uint64_t seed = 1;
    std::string scene;     // start here instead of the first scene
    std::string mainScene; // the scene the start-up road releases instead of the hub's own
    // A recorded session's set-up block: the run starts as the recorded one
    // did, in a new data directory of its own unless `dataDir` names one
    // (which must hold no settings yet).
    std::optional<SessionSetup> setup;
    std::filesystem::path record; // write the run to this file as it happens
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

    // Loads the first scene (or `scene`); with `mainScene`, the first scene
    // with its hub set to release that scene. False (logged, or the failure
    // set) when a scene is unknown, cannot be built, or the set-up failed (an
    // unusable device profile, say).
    bool start();
    // Runs the set-up block of a recorded session, if the run has one; call
    // before start(). Returns the exit code: 0, or 1 or 2 with the reason on `err`.
    int runSetup(std::ostream& err);
    // Ends the recording, if one is made: its last checkpoint. The reason
    // when it could not be written; empty on success.
    std::string finishRecording();
    // The window's focus changes and, before each of its frames, the system
    // clock: what a recording of a window session takes in from outside.
    void noteFocus(bool focused);
    void followSystemClock();
    // Prints the scene-format reference of every component type the app
    // registers (docs/scene-format.md), touching nothing on disk.
    static void describeComponents(std::ostream& out);
    // Whether the run replays a recorded session (its script has a set-up block).
    bool replays() const { return options_.setup.has_value(); }
    // Runs the control script headless; returns the exit code.
    int runScript(std::istream& in, std::ostream& err);

private:
    void installLayers();
    void addSetupCommands();
    bool startRecording();

    AppOptions options_;
    std::string installError_;
    std::string setupError_;
    std::unique_ptr<TemporaryDir> ownDataDir_; // made for a replay, removed with the app
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ControlScript> script_;
    std::unique_ptr<SessionRecorder> recorder_;
    bool settingUp_ = false;
};

} // namespace gyrix
