#include "scenes/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

void registerSplashScene(Engine& engine) {
    engine.scenes().registerScene("splash", [](SceneBuilder& builder) {
        // The loader has logged why; without its scene the app cannot start.
        if (!buildSceneFromFile(builder, sceneDirectory() / "splash.json"))
            builder.engine().app().fail("the splash scene cannot be built");
    });
}

} // namespace gyrix
