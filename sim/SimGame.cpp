/*
 * Sets up a game in its own engine, loads the main scene and plays battles frame by frame through
 * control-script lines. One engine builds the scene from the files and loads it twice; the
 * prototype this leaves is handed to further engines, which also share its navigation build.
 * loadLevel comes before manager, decided and fight, since these need the scene's GameManager and
 * throw without it.
 */
#include "sim/SimGame.h"

#include "engine/install/EngineInstall.h"
#include "engine/navigation/Navigation.h"
#include "game/AttackManager.h"
#include "game/BattleInstall.h"
#include "game/GameInstall.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"

#include <cmath>
#include <stdexcept>

namespace gyrix {

namespace {
// Frames for a freshly loaded scene: starting units land and register.
constexpr long kSettleFrames = 30;
} // namespace

SimGame::SimGame(uint64_t seed, std::shared_ptr<const MainSceneFiles> files)
    : engine(Engine::Options{seed, true}) {
    installEngine(engine, script);
    installGame(engine, script);
    installBattle(engine, script);
    registerMainScene(engine, std::move(files));
}

// The delegated constructor has already registered "main" from the files when the prototype is
// attached to it. The navigation build comes from the maker's engine, the one the prototype lives
// in.
SimGame::SimGame(uint64_t seed, const SimScene& scene) : SimGame(seed, scene.files_) {
    engine.scenes().usePrototype("main", scene.prototype_);
    Navigation::shareBuild(scene.maker_->engine, engine);
}

void SimGame::run(const std::string& line) {
    if (std::string error = script.runLine(line); !error.empty())
        throw std::runtime_error("'" + line + "': " + error);
}

void SimGame::loadLevel() {
    if (!engine.scenes().loadScene("main") || !engine.app().failure().empty())
        throw std::runtime_error(
            "the game scene cannot be built: " +
            (engine.app().failure().empty() ? std::string("see the log") : engine.app().failure()));
    frames(kSettleFrames);
    manager();
    // The simulated player leaves the daily reward unclaimed; its dialog
    // would hold every touch.
    run("call DailyReward.CloseDialog");
}

std::shared_ptr<const SimScene> SimScene::read(const std::filesystem::path& sceneDir) {
    auto scene = std::make_shared<SimScene>();
    scene->files_ = MainSceneFiles::read(sceneDir);
    scene->maker_ = std::make_shared<SimGame>(1, scene->files_);
    // The scene keeps a dormant copy from its second load on.
    scene->maker_->loadLevel();
    scene->maker_->loadLevel();
    // The copy keeps the engine it lives in.
    if (auto prototype = scene->maker_->engine.scenes().prototype("main"))
        scene->prototype_ = std::shared_ptr<const ScenePrototype>(scene->maker_, prototype.get());
    return scene;
}

GameManager& SimGame::manager() {
    GameManager* gm = GameManager::instance.get(engine);
    if (!gm) throw std::runtime_error("the game scene has no GameManager");
    return *gm;
}

bool SimGame::decided() {
    return manager().isLevelWin;
}

long SimGame::fight(double limitSeconds) {
    // Rounds a part of a frame up to a whole one. Taking off 1e-6 first absorbs floating-point
    // noise: a quotient of 600.0000000001 gives 600 frames, not 601.
    auto limit = long(std::ceil(limitSeconds / ControlScript::kFrameSeconds - 1e-6));
    run("call AttackManager.Aakramand");
    long count = 0;
    // The level is checked before each frame, so one already decided returns 0. A win on the last
    // allowed frame also returns the limit: ask decided() to tell it from a timeout.
    for (; !decided() && count < limit; ++count)
        frames(1);
    return count;
}

} // namespace gyrix
