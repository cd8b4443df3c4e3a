#pragma once

// The game scene as the app builds it ("main": main.json, then
// main_battle.json), from a copy of main.json in which every unit, template
// and enemy alike, carries its fighter (switched off until the battle starts)
// and a health bar that faces the camera. Units that already have them are
// left as they are.

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/install/EngineInstall.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/TouchInput.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/Tween.h"
#include "game/BattleInstall.h"
#include "game/GameInstall.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace gyrix::test {

inline bool hasComponent(const nlohmann::json& object, const char* type) {
    for (auto& c : object.value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) return true;
    return false;
}

inline void addFighters(nlohmann::json& object, const std::string& parentPath) {
    std::string path = parentPath.empty() ? object["name"].get<std::string>()
                                          : parentPath + "/" + object["name"].get<std::string>();
    if (hasComponent(object, "GyrixData") && !hasComponent(object, "Attack")) {
        object["components"].push_back(
            {{"type", "Attack"}, {"enabled", false}, {"healtAmount", path + "/HealthBar/Fill"}});
        if (object.contains("children"))
            for (auto& child : object["children"])
                if (child["name"] == "HealthBar" && !hasComponent(child, "UiLookAt"))
                    child["components"].push_back({{"type", "UiLookAt"}});
    }
    if (object.contains("children"))
        for (auto& child : object["children"])
            addFighters(child, path);
}

inline void registerBattleScene(Engine& engine) {
    engine.scenes().registerScene("main", [](SceneBuilder& b) {
        std::ifstream in(sceneDirectory() / "main.json");
        nlohmann::json board = nlohmann::json::parse(in, nullptr, true, true);
        for (auto& object : board["objects"])
            addFighters(object, "");
        if (!buildSceneFromJson(b, board, "main.json") ||
            !buildSceneFromFile(b, sceneDirectory() / "main_battle.json"))
            throw std::runtime_error("the game scene does not build; the log says why");
    });
}

// A headless engine with every system the app installs and the game scene
// registered, driven through the control script.
struct GameRun {
    explicit GameRun(uint64_t seed = 1) : engine(Engine::Options{seed, true}) {
        installEngine(engine, script);
        installGame(engine, script);
        installBattle(engine, script);
        registerBattleScene(engine);
    }
    // Runs a control-script line; returns its error, empty on success.
    std::string run(const std::string& line) { return script.runLine(line); }

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
};

} // namespace gyrix::test
