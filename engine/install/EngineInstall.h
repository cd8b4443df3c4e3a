#pragma once

namespace gyrix {

class Engine;
class ControlScript;

// Installs every engine module on an engine, in the order the app needs:
// physics, navigation, touch input with its script commands, audio, tween and
// the render components. Their component types are registered here, before
// any scene file names them.
void installEngine(Engine& engine, ControlScript& script);

// The script's touch commands (`tap NAME`, `drag FROM TO`: see
// TouchInput::tap and TouchInput::drag) and the state members of the
// interface: "labels", each named object with a Text, name to its text;
// "shown", each named object, name to whether it is active in the scene.
void installTouchCommands(Engine& engine, ControlScript& script);

} // namespace gyrix
