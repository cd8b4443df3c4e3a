/*
 * Connects the engine's subsystems to one engine, and gives its control script two pointer
 * commands and two extra entries in its state. The commands check only their argument count;
 * TouchInput finds the named objects, plays the gesture and returns the text that the command
 * hands back. The lambdas capture the engine, the script and the touch input by pointer or
 * reference, so these must outlive every later command or state request.
 */
#include "engine/systems/EngineSystems.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchInput.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/Tween.h"

namespace gyrix {

void installTouchCommands(Engine& engine, ControlScript& script) {
    TouchInput& input = TouchInput::of(engine);
    ControlScript* s = &script;
    // A gesture needs frames between its pointer events: a tap runs 2, a drag 1 + 10 + 1 = 12.
    auto runFrames = [s](int frames) { s->runFrames(frames); };
    script.addCommand("tap", [&input, runFrames](const std::vector<std::string>& args) {
        if (args.size() != 1) return std::string("usage: tap NAME");
        return input.tap(args[0], runFrames);
    });
    script.addCommand("drag", [&input, runFrames](const std::vector<std::string>& args) {
        if (args.size() != 2) return std::string("usage: drag FROM TO");
        return input.drag(args[0], args[1], runFrames);
    });
    Engine* e = &engine;
    script.addStateContributor([e](nlohmann::json& state) {
        nlohmann::json labels = nlohmann::json::object();
        nlohmann::json shown = nlohmann::json::object();
        // Inactive objects are listed too, with shown set to false; only those with a Text get a
        // label.
        for (auto& [name, object] : e->namedObjects()) {
            if (auto* text = object->getComponent<Text>()) labels[name] = text->text;
            shown[name] = object->activeInHierarchy();
        }
        state["labels"] = std::move(labels);
        state["shown"] = std::move(shown);
    });
}

void installEngineSystems(Engine& engine, ControlScript& script) {
    installPhysics(engine);
    installNavigation(engine);
    installTouchInput(engine);
    installTouchCommands(engine, script);
    installAudio(engine);
    installTween(engine);
    registerRenderComponents(engine);
}

} // namespace gyrix
