#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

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
// for every level. The files come from `dir` (empty: sceneDirectory() at
// the first load); they are read at the first load and kept for the run, so
// a level change builds from memory.
void registerMainScene(Engine& engine, const std::filesystem::path& dir = {},
                       MainSceneServices services = MainSceneServices::Without);

// The files of the game scene, read once: engines that build the scene
// again and again (the simulator's) share one copy and only read it.
struct MainSceneFiles {
    std::filesystem::path dir;
    nlohmann::json board, battle;
    std::optional<nlohmann::json> services; // with MainSceneServices::With
    // Whether the files' warnings are still to be logged: true the first time
    // it is asked. A copy (changed files, say) has its own.
    struct FirstTime {
        FirstTime() = default;
        FirstTime(const FirstTime&) {}
        FirstTime& operator=(const FirstTime&) { return *this; }
        bool operator()() const { return !asked.test_and_set(); }
        mutable std::atomic_flag asked;
    } warnNow;
    // Reads the files from `dir` (empty: sceneDirectory()); throws naming
    // the file and what is wrong with it.
    static std::shared_ptr<const MainSceneFiles>
    read(const std::filesystem::path& dir, MainSceneServices services = MainSceneServices::Without);
};

// The game scene built from files read before.
void registerMainScene(Engine& engine, std::shared_ptr<const MainSceneFiles> files);

} // namespace gyrix
