/*
 * Sets up the engine's modules and gives the control script its touch and window commands and its
 * view of the interface. The commands check their arguments first and answer with a message when
 * these are wrong; touch and window answer with an empty string once done. The lambdas keep
 * references or pointers to the engine, its touch input and the script, so these must outlive the
 * commands.
 */
#include "engine/install/EngineInstall.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchInput.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/Tween.h"

#include <cmath>

namespace gyrix {

void installTouchCommands(Engine& engine, ControlScript& script) {
    TouchInput& input = TouchInput::of(engine);
    ControlScript* s = &script;
    // tap and drag get this as a callback, so the touch input can let frames pass through the
    // script during a gesture.
    auto runFrames = [s](int frames) { s->runFrames(frames); };
    script.addCommand("tap", [&input, runFrames](const std::vector<std::string>& args) {
        if (args.size() != 1) return std::string("usage: tap NAME");
        return input.tap(args[0], runFrames);
    });
    script.addCommand("drag", [&input, runFrames](const std::vector<std::string>& args) {
        if (args.size() != 2) return std::string("usage: drag FROM TO");
        return input.drag(args[0], args[1], runFrames);
    });
    script.addCommand("touch", [&input](const std::vector<std::string>& args) {
        const char* usage = "usage: touch down|move|up X Y";
        if (args.size() != 3) return std::string(usage);
        glm::vec2 at;
        // Infinite and NaN coordinates are turned away here, before they can reach the pointer
        // functions.
        if (!parseScriptNumber(args[1], at.x) || !parseScriptNumber(args[2], at.y) ||
            !std::isfinite(at.x) || !std::isfinite(at.y))
            return "touch: '" + args[1] + " " + args[2] + "' is not a screen point";
        if (args[0] == "down")
            input.pointerDown(at);
        else if (args[0] == "move")
            input.pointerMove(at);
        else if (args[0] == "up")
            input.pointerUp(at);
        else
            return std::string(usage);
        return std::string();
    });
    Engine* e = &engine;
    script.addCommand("window", [e](const std::vector<std::string>& args) {
        const char* usage = "usage: window WIDTH HEIGHT [BOTTOM_INSET [TOP_INSET]]";
        if (args.size() < 2 || args.size() > 4) return std::string(usage);
        // Insets that are not given stay 0, so "window 720 1280" also clears those of an earlier
        // call.
        int width = 0, height = 0, inset = 0, top = 0;
        if (!parseScriptNumber(args[0], width) || !parseScriptNumber(args[1], height) ||
            width <= 0 || height <= 0 || width > 100000 || height > 100000)
            return "window: '" + args[0] + " " + args[1] + "' is not a size in pixels";
        if (args.size() >= 3 && (!parseScriptNumber(args[2], inset) || inset < 0 || inset > height))
            return "window: '" + args[2] + "' is not a bottom inset from 0 to the height";
        if (args.size() == 4 && (!parseScriptNumber(args[3], top) || top < 0 || top > height))
            return "window: '" + args[3] + "' is not a top inset from 0 to the height";
        Screen& screen = Screen::of(*e);
        // The size goes first because the insets are clamped to half of the current height. For
        // "window 720 1280 1000" the bottom inset passes the check above but is stored as 640.
        screen.setSize(width, height);
        screen.setBottomInset(inset);
        screen.setTopInset(top);
        return std::string();
    });
    script.addStateContributor([e](nlohmann::json& state) {
        nlohmann::json labels = nlohmann::json::object();
        nlohmann::json shown = nlohmann::json::object();
        // "labels" gets only the objects that have a Text, while "shown" gets all the named ones,
        // hidden ones included.
        for (auto& [name, object] : e->namedObjects()) {
            if (auto* text = object->getComponent<Text>()) labels[name] = text->text;
            shown[name] = object->activeInHierarchy();
        }
        state["labels"] = std::move(labels);
        state["shown"] = std::move(shown);
    });
}

void installEngine(Engine& engine, ControlScript& script) {
    installPhysics(engine);
    installNavigation(engine);
    installTouchInput(engine);
    installTouchCommands(engine, script);
    installAudio(engine);
    installTween(engine);
    registerRenderComponents(engine);
}

} // namespace gyrix
