#include "app/App.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SqliteSettingsStore.h"
#include "engine/TouchInput.h"
#include "engine/Tween.h"

#include <cstdlib>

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

void App::installLayers() {
    // Component types first: scene files and buttons name them when scenes load.
    Engine& engine = *engine_;
    installTouchInput(engine);
    installTouchCommands(engine, *script_);
    installAudio(engine);
    installTween();
}

App::~App() = default;

bool App::start() {
    SceneManager& scenes = engine_->scenes();
    std::string first = options_.scene;
    if (first.empty() && scenes.sceneCount() > 0) first = scenes.sceneName(0);
    if (first.empty()) return true; // nothing registered: an empty world
    return scenes.loadScene(first);
}

int App::runScript(std::istream& in, std::ostream& err) { return script_->run(in, err); }

} // namespace gyrix
