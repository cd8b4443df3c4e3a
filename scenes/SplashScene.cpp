#include "scenes/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

void registerSplashScene(Engine& engine) {
    engine.scenes().registerScene("splash", [](SceneBuilder& builder) {
        buildSceneFromFile(builder, sceneDirectory() / "splash.json");
    });
}

} // namespace gyrix
