#pragma once

namespace gyrix {

class Engine;
class ControlScript;

// Installs every engine system on an engine, in the order the app needs:
// physics, navigation, touch input with its script commands, audio, tween and
// the render components. Their component types are registered here, before
// any scene file names them.
void installEngineSystems(Engine& engine, ControlScript& script);

} // namespace gyrix
