#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/scene_format/SceneDescription.h"

#include <stdexcept>

namespace gyrix {

namespace {

// A board without its battle cannot be played, and an empty scene is no
// game: when either part fails the run stops (the loader has logged why).
void keepWhole(SceneBuilder& builder, bool built) {
    if (built) return;
    for (GameObject* root : builder.roots())
        builder.engine().destroy(*root);
    builder.engine().app().fail("the main scene cannot be built");
}

} // namespace

void registerMainScene(Engine& engine, const std::filesystem::path& dir,
                       MainSceneServices services) {
    engine.scenes().registerScene("main", [dir, services](SceneBuilder& builder) {
        std::filesystem::path from = dir.empty() ? sceneDirectory() : dir;
        keepWhole(builder, buildSceneFromFile(builder, from / "main.json") &&
                               buildSceneFromFile(builder, from / "main_battle.json") &&
                               (services == MainSceneServices::Without ||
                                buildSceneFromFile(builder, from / "main_services.json")));
    });
}

std::shared_ptr<const MainSceneFiles> MainSceneFiles::read(const std::filesystem::path& dir) {
    auto files = std::make_shared<MainSceneFiles>();
    files->dir = dir.empty() ? sceneDirectory() : dir;
    auto load = [&](const char* name, nlohmann::json& into) {
        std::string why;
        std::optional<nlohmann::json> json = readJsonFile(files->dir / name, why, true);
        if (!json)
            throw std::runtime_error("scene file " + (files->dir / name).string() + ": " + why);
        into = std::move(*json);
    };
    load("main.json", files->board);
    load("main_battle.json", files->battle);
    return files;
}

void registerMainScene(Engine& engine, std::shared_ptr<const MainSceneFiles> files) {
    engine.scenes().registerScene("main", [files](SceneBuilder& builder) {
        keepWhole(builder,
                  buildSceneFromJson(builder, files->board, (files->dir / "main.json").string()) &&
                      buildSceneFromJson(builder, files->battle,
                                         (files->dir / "main_battle.json").string()));
    });
}

} // namespace gyrix
