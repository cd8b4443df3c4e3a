#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

#include <filesystem>

namespace gyrix {

void registerMainScene(Engine& engine) {
    engine.scenes().registerScene("main", [](SceneBuilder& builder) {
        std::filesystem::path dir = sceneDirectory();
        if (!buildSceneFromFile(builder, dir / "main.json")) return;
        std::filesystem::path battle = dir / "main_battle.json";
        if (!std::filesystem::exists(battle) || buildSceneFromFile(builder, battle)) return;
        // A board without its battle cannot be played: the scene stays empty
        // rather than half built (the loader has logged why).
        for (GameObject* root : builder.roots())
            builder.engine().destroy(*root);
    });
}

} // namespace gyrix
