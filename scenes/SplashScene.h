#pragma once

namespace gyrix {

class Engine;

// Registers the splash scene "splash" (scenes/splash.json): the services hub
// and its companions, all kept across scene changes. Register it first: the
// app starts in the first registered scene.
void registerSplashScene(Engine& engine);

} // namespace gyrix
