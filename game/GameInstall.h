#pragma once

namespace gyrix {

class ControlScript;
class Engine;

// Registers the game's board components and their bound operations, the
// control-script names "tile:N" (the unit standing on board tile N, else the
// tile) and "special:N" (special tile N), and the state members "level",
// "coins", "price", "board", "special" and "tiles". Call once per Engine,
// after the engine's own installs and before scenes load.
void installGame(Engine& engine, ControlScript& script);

} // namespace gyrix
