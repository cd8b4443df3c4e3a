#pragma once

#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace gyrix {

class GameManager;
class ScenePrototype;
class SimGame;
struct MainSceneFiles;

// What every engine of a run shares: the scene files, and the game scene
// built once, kept dormant with its navigation mesh, so that each engine
// copies it instead of building it from the files again. Only read once
// made, by engines on any thread.
class SimScene {
public:
    // Reads the scene files of `sceneDir` (empty: sceneDirectory()) and
    // builds them, so that a scene that cannot be played stops the run with
    // one message before any work is spread out. Throws with the reason.
    static std::shared_ptr<const SimScene> read(const std::filesystem::path& sceneDir);
    const std::shared_ptr<const MainSceneFiles>& files() const { return files_; }

private:
    friend class SimGame;
    std::shared_ptr<const MainSceneFiles> files_;
    std::shared_ptr<SimGame> maker_; // the engine that built it: the copies come from it
    std::shared_ptr<const ScenePrototype> prototype_;
};

// The game headless in an engine of its own, as the app wires it but without
// the services hub: no ads, no consent, no analytics. Video rewards are given
// by calling their reward directly. The store is in memory and starts as a
// new device's.
class SimGame {
public:
    SimGame(uint64_t seed, const SimScene& scene);
    // An engine that builds the scene from its files.
    SimGame(uint64_t seed, std::shared_ptr<const MainSceneFiles> files);

    // Runs a control-script line; throws with the script's error.
    void run(const std::string& line);
    void frames(long count) { script.runFrames(count); }
    // (Re)loads the game scene and lets it settle; throws when it cannot be built.
    void loadLevel();
    // The game scene's controller; throws when there is none.
    GameManager& manager();
    // Starts the fight and runs frames until the level is decided or
    // `limitSeconds` of game time have passed; returns the frames it took.
    long fight(double limitSeconds);
    bool decided();

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
};

} // namespace gyrix
