#pragma once

#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace gyrix {

class GameManager;

// The game headless in an engine of its own, as the app wires it but without
// the services hub: no ads, no consent, no analytics. Video rewards are given
// by calling their reward directly. The store is in memory and starts as a
// new device's.
class SimGame {
public:
    // `sceneDir` holds main.json and main_battle.json; empty: sceneDirectory().
    SimGame(uint64_t seed, const std::filesystem::path& sceneDir);

    // Runs a control-script line; throws with the script's error.
    void run(const std::string& line);
    void frames(long count) { script.runFrames(count); }
    // (Re)loads the game scene and lets it settle; throws when it cannot be built.
    void loadLevel();
    // The game scene's controller; throws when there is none.
    GameManager& manager();
    // Starts the fight and runs frames until the level is decided or
    // `limitSeconds` of game time have passed; returns the game time it took.
    double fight(double limitSeconds);
    bool decided();

    // Builds the game scene of `sceneDir` once, so that a scene that cannot be
    // played stops a run with one message before any work is spread out.
    static void checkScene(const std::filesystem::path& sceneDir);

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
};

} // namespace gyrix
