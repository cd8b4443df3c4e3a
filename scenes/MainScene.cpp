#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

#include <filesystem>

namespace gyrix {

void registerMainScene(Engine& engine) {
    engine.scenes().registerScene("main", [](SceneBuilder& builder) {
        std::filesystem::path dir = sceneDirectory();
        if (buildSceneFromFile(builder, dir / "main.json") &&
            buildSceneFromFile(builder, dir / "main_battle.json"))
            return;
        // A board without its battle cannot be played, and an empty scene is
        // no game: the run stops (the loader has logged why).
        for (GameObject* root : builder.roots())
            builder.engine().destroy(*root);
        builder.engine().app().fail("the main scene cannot be built");
    });
}

} // namespace gyrix
