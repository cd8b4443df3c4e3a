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
struct MainSceneFiles;

// The game headless in an engine of its own, as the app wires it but without
// the services hub: no ads, no consent, no analytics. Video rewards are given
// by calling their reward directly. The store is in memory and starts as a
// new device's.
class SimGame {
public:
    SimGame(uint64_t seed, std::shared_ptr<const MainSceneFiles> scene);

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

    // Reads the scene files of `sceneDir` (empty: sceneDirectory()) for
    // every engine of a run to build from, and builds them once, so that a
    // scene that cannot be played stops the run with one message before any
    // work is spread out. Throws with the reason.
    static std::shared_ptr<const MainSceneFiles> readScene(const std::filesystem::path& sceneDir);

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
};

} // namespace gyrix
