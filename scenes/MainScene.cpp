#include "scenes/MainScene.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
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

// Whether an object of the scene (not a template) has a component of that
// type; logs that the file has none otherwise.
bool holds(SceneBuilder& builder, std::string_view type, const std::string& file,
           const char* what) {
    std::vector<const Transform*> open;
    for (const GameObject* root : builder.roots())
        open.push_back(&root->transform());
    while (!open.empty()) {
        const GameObject& o = open.back()->gameObject();
        open.pop_back();
        if (o.isTemplate()) continue;
        if (o.getComponent(type)) return true;
        for (const Transform* child : o.transform().children())
            open.push_back(child);
    }
    Log::get().error("scene file " + file + ": no object has the component " + std::string(type) +
                     " (" + what + "); the game scene cannot be played without it");
    return false;
}

void build(SceneBuilder& builder, const MainSceneFiles& files) {
    // The files build the same objects every time: what may be a mistake is
    // told once per run, not at every level or in every simulated battle.
    SceneWarnings warnings = files.warnNow() ? SceneWarnings::Logged : SceneWarnings::Quiet;
    auto part = [&](const nlohmann::json& description, const char* name) {
        return buildSceneFromJson(builder, description, (files.dir / name).string(), warnings);
    };
    bool built = part(files.board, "main.json") &&
                 holds(builder, "GameManager", (files.dir / "main.json").string(),
                       "the game's controller") &&
                 part(files.battle, "main_battle.json") &&
                 holds(builder, "AttackManager", (files.dir / "main_battle.json").string(),
                       "the battle registry") &&
                 (!files.services || part(*files.services, "main_services.json"));
    keepWhole(builder, built);
    // The files are read once per run and the game reads the level in its
    // hooks, so every load of the scene builds the same objects.
    if (built) builder.sameEveryLoad();
}

} // namespace

void registerMainScene(Engine& engine, const std::filesystem::path& dir,
                       MainSceneServices services) {
    // Read at the first load and kept for the run: every level after it builds
    // from memory. A failed read is tried again at the next load.
    auto files = std::make_shared<std::shared_ptr<const MainSceneFiles>>();
    engine.scenes().registerScene("main", [dir, services, files](SceneBuilder& builder) {
        if (!*files) {
            try {
                *files = MainSceneFiles::read(dir, services);
            } catch (const std::runtime_error& e) {
                Log::get().error(e.what());
                keepWhole(builder, false);
                return;
            }
        }
        build(builder, **files);
    });
}

std::shared_ptr<const MainSceneFiles> MainSceneFiles::read(const std::filesystem::path& dir,
                                                           MainSceneServices services) {
    auto files = std::make_shared<MainSceneFiles>();
    files->dir = dir.empty() ? sceneDirectory() : dir;
    auto load = [&](const char* name) {
        std::string why;
        std::optional<nlohmann::json> json = readJsonFile(files->dir / name, why, true);
        if (!json)
            throw std::runtime_error("scene file " + (files->dir / name).string() + ": " + why);
        return std::move(*json);
    };
    files->board = load("main.json");
    files->battle = load("main_battle.json");
    if (services == MainSceneServices::With) files->services = load("main_services.json");
    return files;
}

void registerMainScene(Engine& engine, std::shared_ptr<const MainSceneFiles> files) {
    engine.scenes().registerScene("main",
                                  [files](SceneBuilder& builder) { build(builder, *files); });
}

} // namespace gyrix
