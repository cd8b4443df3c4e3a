/*
 * Wires the battle into an engine. installBattle first registers the component types with their
 * named operations, then hooks addState into the control script, which reports the fight as JSON.
 * The report is built from the live registry, the game controller and the multiplier on each call,
 * and nothing is cached here.
 */
#include "game/BattleInstall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"
#include "game/Attack.h"
#include "game/AttackManager.h"
#include "game/BattleUi.h"
#include "game/FallTrigger.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "game/SliderRewardedVideo.h"
#include "game/UiLookAt.h"

namespace gyrix {

namespace {

// The operation names are looked up as strings: AttackManager::Start, for one, schedules
// "KeepUpdating" by name. A renamed method therefore still needs its old string here, or every
// user of that string has to change with it.
void registerComponents(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<AttackManager>()
        .op("KeepUpdating", &AttackManager::KeepUpdating)
        .op("Aakramand", &AttackManager::Aakramand)
        .op("UpgradeExistingGyrixs", &AttackManager::UpgradeExistingGyrixs)
        .op("CheckForLevelComplete", &AttackManager::CheckForLevelComplete);
    registry.add<Attack>()
        .op("Tick", &Attack::Tick)
        .op("AttackAgain", &Attack::AttackAgain)
        .op("Check", &Attack::Check)
        .op("CheckForLevelComplete", &Attack::CheckForLevelComplete);
    registry.add<BattleUi>();
    registry.add<FallTrigger>();
    registry.add<UiLookAt>();
    registry.add<GameManager>()
        .op("PlayBattleSound", &GameManager::PlayBattleSound)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("LevelFailed", &GameManager::LevelFailed)
        .op("NoThanksBtn", &GameManager::NoThanksBtn)
        .op("ShowInterstitialAd", &GameManager::ShowInterstitialAd);
    registry.add<SliderRewardedVideo>()
        .op("ShowRewardedVideo", &SliderRewardedVideo::ShowRewardedVideo)
        .op("ShowTheAd", &SliderRewardedVideo::ShowTheAd)
        .op("ShowInterAd", &SliderRewardedVideo::ShowInterAd)
        .op("RewardUser", &SliderRewardedVideo::RewardUser)
        .op("PlayNextLevel", &SliderRewardedVideo::PlayNextLevel);
}

// Builds one JSON entry per unit, in list order. References that are empty and units without
// GyrixData are skipped, so the array can be shorter than the list; an empty side gives an empty
// array, not null.
nlohmann::json units(const std::vector<Ref<GameObject>>& side) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& unit : side) {
        auto* data = unit ? unit->getComponent<GyrixData>() : nullptr;
        if (!data) continue;
        glm::vec3 p = unit->transform().position();
        out.push_back(
            {{"level", data->m_id}, {"health", data->health}, {"position", {p.x, p.y, p.z}}});
    }
    return out;
}

// Takes the parents into account too: a panel that is itself active under an inactive parent does
// not count as shown.
bool shown(const Ref<GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}

// Members appear only when their source exists: without a registry there is no "battle" at all,
// and without a game controller it lacks "decided" and "outcome".
void addState(Engine& engine, nlohmann::json& state) {
    if (AttackManager* registry = AttackManager::instance.get(engine)) {
        nlohmann::json battle{{"started", registry->isAttackStart},
                              {"players", units(registry->players)},
                              {"enemies", units(registry->enemies)}};
        if (GameManager* gm = GameManager::instance.get(engine)) {
            battle["decided"] = gm->isLevelWin;
            // The outcome is read from the panels, not from isLevelWin, so "decided" can already
            // be true while the outcome is still null. The win panel is tested first and would
            // take precedence if both were shown.
            battle["outcome"] = shown(gm->levelWinPanel)      ? nlohmann::json("won")
                                : shown(gm->levelFailedPanel) ? nlohmann::json("lost")
                                                              : nlohmann::json(nullptr);
        }
        state["battle"] = std::move(battle);
    }
    if (GameManager* gm = GameManager::instance.get(engine))
        state["levelWinAmount"] = gm->levelWinAmount;
    if (auto* multiplier = engine.findObjectOfType<SliderRewardedVideo>(true))
        state["xMultiple"] = multiplier->xMultiple;
}

} // namespace

void installBattle(Engine& engine, ControlScript& script) {
    registerComponents(engine);
    // The callback holds the engine by reference, so the engine must outlive the script's use of
    // it.
    script.addStateContributor([&engine](nlohmann::json& state) { addState(engine, state); });
}

} // namespace gyrix
