#include "app/App.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/store/SqliteSettingsStore.h"
#include "engine/systems/EngineSystems.h"
#include "game/BattleInstall.h"
#include "game/GameInstall.h"
#include "hub/HubInstall.h"
#include "hub/ServiceSettings.h"
#include "scenes/MainScene.h"
#include "scenes/SplashScene.h"

#include <cstdlib>
#include <sstream>

namespace gyrix {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "gyrix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "gyrix";
    return std::filesystem::current_path() / "gyrix-data";
}

App::App(const AppOptions& options, std::ostream& out) : options_(options) {
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    engine_ = std::make_unique<Engine>(Engine::Options{options_.seed, options_.headless});
    if (!options_.headless) engine_->useSystemClock();
    engine_->app().dataDir = options_.dataDir;
    engine_->setStore(SqliteSettingsStore::open(options_.dataDir / "settings.db"));
    script_ = std::make_unique<ControlScript>(*engine_, out);
    installLayers();
}

namespace {

// Component types first: scene files and buttons name them when scenes load.
// Returns why the set-up failed, or nothing.
std::string installLayers(Engine& engine, ControlScript& script, const HubInstallOptions& hub) {
    std::string error;
    installEngineSystems(engine, script);
    installGame(engine, script);
    installBattle(engine, script);
    installHub(engine, &script, hub, &error);
    // The app starts in the first scene registered.
    registerSplashScene(engine);
    registerMainScene(engine, {}, MainSceneServices::With);
    return error;
}

} // namespace

void App::installLayers() {
    installError_ = gyrix::installLayers(*engine_, *script_,
                                         {options_.profile, ServiceSettings::defaultFile()});
}

void App::describeComponents(std::ostream& out) {
    // An engine of its own with nothing on disk: only its component types are used.
    Engine engine;
    engine.setStore(std::make_unique<MemorySettingsStore>());
    std::ostringstream unused;
    ControlScript script(engine, unused);
    gyrix::installLayers(engine, script, {});
    gyrix::describeComponents(ComponentRegistry::of(engine), out);
}

App::~App() = default;

bool App::start() {
    if (!installError_.empty()) {
        Log::get().error(installError_);
        return false;
    }
    SceneManager& scenes = engine_->scenes();
    return scenes.loadScene(options_.scene.empty() ? scenes.sceneName(0) : options_.scene) &&
           engine_->app().failure().empty();
}

int App::runScript(std::istream& in, std::ostream& err) {
    return script_->run(in, err);
}

} // namespace gyrix
