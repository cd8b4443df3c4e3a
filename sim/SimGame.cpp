#include "sim/SimGame.h"

#include "engine/systems/EngineSystems.h"
#include "game/AttackManager.h"
#include "game/BattleInstall.h"
#include "game/GameInstall.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"

#include <stdexcept>

namespace gyrix {

namespace {
// Frames for a freshly loaded scene: starting units land and register.
constexpr long kSettleFrames = 30;
} // namespace

SimGame::SimGame(uint64_t seed, std::shared_ptr<const MainSceneFiles> scene)
    : engine(Engine::Options{seed, true}) {
    installEngineSystems(engine, script);
    installGame(engine, script);
    installBattle(engine, script);
    registerMainScene(engine, std::move(scene));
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

std::shared_ptr<const MainSceneFiles> SimGame::readScene(const std::filesystem::path& sceneDir) {
    std::shared_ptr<const MainSceneFiles> scene = MainSceneFiles::read(sceneDir);
    SimGame(1, scene).loadLevel();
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

double SimGame::fight(double limitSeconds) {
    double from = engine.time().time();
    run("call AttackManager.Aakramand");
    while (!decided() && engine.time().time() - from < limitSeconds)
        frames(1);
    return engine.time().time() - from;
}

} // namespace gyrix
