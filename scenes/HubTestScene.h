#pragma once

namespace gyrix {

class Engine;

// Registers the hub test scene "hubtest" (scenes/hubtest.json): a control per
// facade operation of the hub, its state and a log. It is on no road of the
// app: `--main-scene hubtest` makes the splash scene release it instead of
// the game scene, with the hub behind it.
void registerHubTestScene(Engine& engine);

} // namespace gyrix
