#include "scenes/SplashScene.h"

#include "engine/Engine.h"
#include "engine/SceneDescription.h"

namespace gyrix {

void registerSplashScene(Engine& engine) {
    engine.scenes().registerScene("splash", [](SceneBuilder& builder) {
        buildSceneFromFile(builder, sceneDirectory() / "splash.json");
    });
}

} // namespace gyrix
