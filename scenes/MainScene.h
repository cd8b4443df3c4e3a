#pragma once

namespace gyrix {

class Engine;

// Registers the game scene "main": the board and its units from
// scenes/main.json, then the battle (arena, fight control, outcome panels)
// from scenes/main_battle.json when that file is there. Register it after
// the splash scene: the game reloads it by its build index for every level.
void registerMainScene(Engine& engine);

} // namespace gyrix
