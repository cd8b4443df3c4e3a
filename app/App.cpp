/*
 * Builds one run of the game, fresh or replayed, out of engine, settings store, control script and
 * scenes. The constructor settles seed, data directory and clock, opens the store and installs the
 * layers; having no return value, it leaves failures in setupError_ and installError_. runSetup()
 * reports the first and runs the recorded set-up lines, which may change the scene names in
 * options_. start() reports the second, checks those names, opens the recording and loads the
 * first scene, so runSetup() must come before it. From then on the recorder takes in focus and
 * clock changes until finishRecording().
 */
#include "app/App.h"

#include "app/SessionRecorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/install/EngineInstall.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/store/SqliteSettingsStore.h"
#include "game/BattleInstall.h"
#include "game/GameInstall.h"
#include "hub/HubInstall.h"
#include "hub/Quorvex.h"
#include "hub/state/ServiceSettings.h"
#include "scenes/HubTestScene.h"
#include "scenes/MainScene.h"
#include "scenes/SplashScene.h"
#include "sdk/DeviceProfile.h"
#include "sdk/RemoteConfigStandIn.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace gyrix {

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset, since joining onto it would give a path
    // relative to the working directory. XDG_DATA_HOME=/data gives /data/gyrix; with neither
    // variable usable, the folder is made under the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "gyrix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "gyrix";
    return std::filesystem::current_path() / "gyrix-data";
}

namespace {

// Why a replay cannot start from `dir`, which must not hold a run's data yet.
std::string usedDataDir(const std::filesystem::path& dir, Engine& engine) {
    // With the error code passed in, a check that fails does not throw; it reads as "no such
    // file".
    std::error_code ec;
    if (!engine.store().all().empty() ||
        std::filesystem::exists(dir / RemoteConfigStandIn::CacheFileName, ec))
        return "a replay starts from the recorded data, but '" + dir.string() +
               "' already holds settings; give --data-dir a new folder, or leave it out";
    return {};
}

} // namespace

App::App(const AppOptions& options, std::ostream& out) : options_(options) {
    // A recorded seed wins over the one in the options, and it is stored back so that the engine
    // below is built with it.
    if (options_.setup && options_.setup->seed) options_.seed = *options_.setup->seed;
    if (options_.setup && options_.dataDir.empty()) {
        ownDataDir_ = std::make_unique<TemporaryDir>("gyrix-replay");
        if (ownDataDir_->path().empty()) setupError_ = "cannot make a temporary data directory";
        options_.dataDir = ownDataDir_->path();
    }
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    // A person is at the screen in the window, and in the replay of a window session.
    bool person = options_.setup ? options_.setup->window : !options_.headless;
    // The second option makes the engine headless. In a replay it depends on how the recorded
    // session ran, not on this run's own headless option.
    engine_ = std::make_unique<Engine>(Engine::Options{options_.seed, !person});
    // A replay's clock follows the recording; a recorded window session's
    // follows the system's, in steps the recording can hold.
    if (!options_.headless && !options_.setup) {
        SystemClock system;
        if (options_.record.empty())
            engine_->useSystemClock();
        else
            engine_->fakeClock()->set(system.utcNow(), system.localOffset());
    }
    engine_->app().dataDir = options_.dataDir;
    engine_->setStore(SqliteSettingsStore::open(options_.dataDir / "settings.db"));
    if (options_.setup && setupError_.empty()) {
        // Needs the store opened just above, because leftover settings are looked for in it. It
        // also has to come before the cache file is written, which would itself make the directory
        // look used.
        setupError_ = usedDataDir(options_.dataDir, *engine_);
        if (setupError_.empty() && options_.setup->remoteConfigCache) {
            std::ofstream cache(options_.dataDir / RemoteConfigStandIn::CacheFileName);
            cache << *options_.setup->remoteConfigCache << '\n';
            // The flush pushes the buffered text out, so a failed write shows here. A file that
            // could not be opened ends in the same error, as the stream is then already in a
            // failed state.
            if (!cache.flush())
                setupError_ = "cannot write the recorded remote configuration cache";
        }
    }
    script_ = std::make_unique<ControlScript>(*engine_, out);
    // The script must exist by now, as the layers are installed into it. An error is kept in
    // installError_ until start() can report it.
    installLayers();
    addSetupCommands();
}

// Handlers return an empty string on success and the error text otherwise. Those for mode, seed,
// start and remote-config-cache refuse in every case; device, scene and main-scene work only while
// runSetup() has settingUp_ raised.
void App::addSetupCommands() {
    auto onlyInSetup = [](const std::string& name) {
        return name + ": only in the set-up block at the top of a recording";
    };
    // The handlers outlive this function, so they capture by copy. Copying the bare pointer in
    // `name` is enough because string literals last as long as the program.
    for (const char* name : {"mode", "seed", "start"})
        script_->addCommand(name, [onlyInSetup, name](const std::vector<std::string>&) {
            return onlyInSetup(name);
        });
    script_->addTextCommand("remote-config-cache", [onlyInSetup](std::string_view) {
        return onlyInSetup("remote-config-cache");
    });
    script_->addTextCommand("device", [this, onlyInSetup](std::string_view text) {
        if (!settingUp_) return onlyInSetup("device");
        std::string error;
        // Parsed before the reset, so text that is not JSON is refused with the profile still as
        // it was.
        std::optional<nlohmann::json> profile = parseJson(text, error);
        if (!profile) return "device: " + error;
        DeviceProfile& device = DeviceProfile::of(*engine_);
        device.reset();
        if (!device.loadJson(*profile, &error)) return "device: " + error;
        return std::string();
    });
    script_->addCommand("scene", [this, onlyInSetup](const std::vector<std::string>& args) {
        if (!settingUp_) return onlyInSetup("scene");
        if (args.size() != 1) return std::string("usage: scene NAME");
        // Only noted here; start() checks that the scene exists and loads it.
        options_.scene = args[0];
        return std::string();
    });
    script_->addCommand("main-scene", [this, onlyInSetup](const std::vector<std::string>& args) {
        if (!settingUp_) return onlyInSetup("main-scene");
        if (args.size() != 1) return std::string("usage: main-scene NAME");
        options_.mainScene = args[0];
        return std::string();
    });
}

namespace {

// Component types first: scene files and buttons name them when scenes load.
// Returns why the set-up failed, or nothing.
std::string installLayers(Engine& engine, ControlScript& script, const HubInstallOptions& hub) {
    std::string error;
    installEngine(engine, script);
    installGame(engine, script);
    installBattle(engine, script);
    // Of these installs only the hub's reports an error. The scenes are registered even then, and
    // start() refuses to run.
    installHub(engine, &script, hub, &error);
    // The app starts in the first scene registered.
    registerSplashScene(engine);
    registerMainScene(engine, {}, MainSceneServices::With);
    registerHubTestScene(engine);
    return error;
}

} // namespace

void App::installLayers() {
    // The qualified name reaches the free function above, which the member of the same name would
    // otherwise hide.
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

// Users go before what they use: the recorder was opened on the script and the engine, and the
// script works on the engine. The temporary directory goes last, because the engine's store has
// its database file in there.
App::~App() {
    recorder_.reset();
    script_.reset();
    engine_.reset();
    ownDataDir_.reset();
}

// Gives 0 at once for a run without a set-up block, 1 when the constructor could not prepare the
// data, and 2 at the first set-up line that fails, named by its number in the recording.
int App::runSetup(std::ostream& err) {
    if (!options_.setup) return 0;
    if (!setupError_.empty()) {
        err << "gyrix: " << setupError_ << '\n';
        return 1;
    }
    settingUp_ = true;
    for (auto& [number, line] : options_.setup->lines)
        if (std::string error = script_->runLine(line); !error.empty()) {
            err << "script line " << number << ": " << abbreviated(error, 240) << '\n';
            return 2;
        }
    settingUp_ = false;
    return 0;
}

bool App::startRecording() {
    bool person = !engine_->headless();
    // The window asks the network whether it is reachable; the recording
    // keeps the answer of the start for the whole run, so the replay has it.
    if (person && !options_.setup) {
        // Set before the recorder opens, so the profile already holds the answer by then. A replay
        // skips this, as its answer comes from the recording.
        std::string assignment =
            std::string("reachable=") + (engine_->app().isReachable() ? "true" : "false");
        DeviceProfile::of(*engine_).set(assignment, nullptr);
    }
    SceneManager& scenes = engine_->scenes();
    recorder_ = std::make_unique<SessionRecorder>();
    std::string error;
    // An empty scene option is written as the first scene's actual name, so the recording states
    // where it started.
    if (!recorder_->open(options_.record, *engine_, *script_, options_.seed,
                         options_.scene.empty() ? scenes.sceneName(0) : options_.scene,
                         options_.mainScene, person, error)) {
        recorder_.reset();
        Log::get().error(error);
        return false;
    }
    return true;
}

// The checks run from cheap to lasting: names first, then the recording, then the scene load. A
// refused run therefore leaves no recording behind.
bool App::start() {
    if (!installError_.empty()) {
        Log::get().error(installError_);
        return false;
    }
    SceneManager& scenes = engine_->scenes();
    // Refused before anything runs (or is recorded).
    auto known = [&](const std::string& name, const char* option) {
        // An empty name means the option was not given, which is fine. An unknown one fails with
        // the list of registered scenes, such as "A, B, C".
        if (name.empty() || scenes.hasScene(name)) return true;
        std::string names;
        for (int i = 0; i < scenes.sceneCount(); ++i)
            names += (i ? ", " : "") + scenes.sceneName(i);
        engine_->app().fail(std::string(option) + ": there is no scene called '" + name +
                            "' (the scenes are " + names + ")");
        return false;
    };
    // A replay's scenes come from its set-up block.
    if (!known(options_.scene, replays() ? "scene" : "--scene") ||
        !known(options_.mainScene, replays() ? "main-scene" : "--main-scene"))
        return false;
    // A scene option that names the first scene is let through, since the run starts there anyway.
    if (!options_.mainScene.empty() && !options_.scene.empty() &&
        options_.scene != scenes.sceneName(0)) {
        engine_->app().fail("--main-scene starts from the first scene, '" + scenes.sceneName(0) +
                            "'; it cannot go with --scene " + options_.scene);
        return false;
    }
    if (!options_.record.empty() && !startRecording()) return false;
    // A load counts as good only if no failure was set on the app meanwhile, even when loadScene()
    // itself returns true.
    if (options_.mainScene.empty())
        return scenes.loadScene(options_.scene.empty() ? scenes.sceneName(0) : options_.scene) &&
               engine_->app().failure().empty();
    // The start-up road from the first scene, releasing another scene at its end.
    if (!scenes.loadScene(0) || !engine_->app().failure().empty()) return false;
    // Set before the hub's first frame, which begins loading its main scene.
    Quorvex* hub = Quorvex::Instance(*engine_);
    // Looked up only after the first scene has loaded, since that scene has to supply the hub.
    if (!hub) {
        engine_->app().fail("--main-scene: the first scene '" + scenes.sceneName(0) +
                            "' has no hub to release '" + options_.mainScene + "'");
        return false;
    }
    hub->MainMenuSceneName = options_.mainScene;
    return true;
}

// Without a recorder there is nothing to write, and the empty string reads as success.
std::string App::finishRecording() {
    std::string error;
    if (recorder_) recorder_->finish(error);
    return error;
}

void App::noteFocus(bool focused) {
    if (recorder_) recorder_->focus(focused);
}

// Does nothing unless a live session is being recorded: a replay takes its time from the
// recording, and an unrecorded window session already runs on the system clock.
void App::followSystemClock() {
    if (recorder_ && !options_.setup) recorder_->followClock(SystemClock());
}

// A replay goes on counting after its set-up block, so line numbers in error messages match the
// recorded file; a plain script counts from 1.
int App::runScript(std::istream& in, std::ostream& err) {
    return script_->run(in, err, options_.setup ? options_.setup->nextLine : 1);
}

} // namespace gyrix
