/*
 * Runs the subsystem installers in a fixed sequence, once per engine and before any scene loads,
 * because installPhysics requires both.
 */
#include "engine/EngineSystems.h"

#include "engine/Audio.h"
#include "engine/MeshRenderer.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/TouchInput.h"
#include "engine/Tween.h"

namespace gyrix {

void installEngineSystems(Engine& engine, ControlScript& script) {
    installPhysics(engine);
    installNavigation(engine);
    installTouchInput(engine);
    installTouchCommands(engine, script);
    installAudio(engine);
    // Neither this call nor the next receives the engine, so their setup is not tied to one.
    installTween();
    registerRenderComponents();
}

} // namespace gyrix
