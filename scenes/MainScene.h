#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

namespace gyrix {

class Engine;

// Whether the game scene also holds the services' objects (the daily
// notification) from scenes/main_services.json: the app's does; engines
// without the services hub (the simulator's, the game's tests) build the
// game alone.
enum class MainSceneServices { Without, With };

// Registers the game scene "main": the board and its units from
// scenes/main.json, then the battle (arena, fight control, outcome panels)
// from scenes/main_battle.json, then the services.
// Register it after the splash scene: the game reloads it by its build index
// for every level. The files come from `dir`, or from sceneDirectory() at
// each load when it is empty.
void registerMainScene(Engine& engine, const std::filesystem::path& dir = {},
                       MainSceneServices services = MainSceneServices::Without);

// The two files of the game scene, read once: engines that build the scene
// again and again (the simulator's) share one copy and only read it.
struct MainSceneFiles {
    std::filesystem::path dir;
    nlohmann::json board, battle;
    // Reads both files from `dir` (empty: sceneDirectory()); throws naming
    // the file and what is wrong with it.
    static std::shared_ptr<const MainSceneFiles> read(const std::filesystem::path& dir);
};

// The game scene built from files read before.
void registerMainScene(Engine& engine, std::shared_ptr<const MainSceneFiles> files);

} // namespace gyrix
