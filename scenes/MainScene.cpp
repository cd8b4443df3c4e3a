#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

void registerMainScene(Engine& engine, const std::filesystem::path& dir) {
    engine.scenes().registerScene("main", [dir](SceneBuilder& builder) {
        std::filesystem::path from = dir.empty() ? sceneDirectory() : dir;
        if (buildSceneFromFile(builder, from / "main.json") &&
            buildSceneFromFile(builder, from / "main_battle.json"))
            return;
        // A board without its battle cannot be played, and an empty scene is
        // no game: the run stops (the loader has logged why).
        for (GameObject* root : builder.roots())
            builder.engine().destroy(*root);
        builder.engine().app().fail("the main scene cannot be built");
    });
}

} // namespace gyrix
