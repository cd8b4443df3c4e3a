#pragma once

namespace gyrix {

class ControlScript;
class Engine;

// Registers the battle and level-outcome components with the operations that
// controls, delayed calls and the control script run, and adds the state
// members "battle" (started, decided, outcome, and per side the units with
// level id, health and position), "levelWinAmount" and "xMultiple". Call once
// per Engine, after installGame and before scenes load.
void installBattle(Engine& engine, ControlScript& script);

} // namespace gyrix
