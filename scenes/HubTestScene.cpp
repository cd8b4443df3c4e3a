/*
 * Registration only hands over a builder function; scenes/hubtest.json is read when that function
 * runs, and a build that returns false fails the app.
 */
#include "scenes/HubTestScene.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

void registerHubTestScene(Engine& engine) {
    engine.scenes().registerScene("hubtest", [](SceneBuilder& builder) {
        // The loader has logged why.
        if (!buildSceneFromFile(builder, sceneDirectory() / "hubtest.json"))
            builder.engine().app().fail("the hub test scene cannot be built");
    });
}

} // namespace gyrix
