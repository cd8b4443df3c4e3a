#pragma once

#include <filesystem>

namespace gyrix {

class Engine;

// Registers the game scene "main": the board and its units from
// scenes/main.json, then the battle (arena, fight control, outcome panels)
// from scenes/main_battle.json when that file is there. Register it after
// the splash scene: the game reloads it by its build index for every level.
// The files come from `dir`, or from sceneDirectory() at each load when it
// is empty.
void registerMainScene(Engine& engine, const std::filesystem::path& dir = {});

} // namespace gyrix
