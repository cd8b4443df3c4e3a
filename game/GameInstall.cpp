/*
 * Connects the board to the engine at start-up: it registers component types with the operations
 * that can be called by name, and hands the touch input and the control script one function each.
 * The first turns a name into a board object, the second writes the board's state as JSON. Both
 * look the GameManager up on each call and give nothing when there is none, so they can be
 * installed before a scene exists.
 */
#include "game/GameInstall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/TouchInput.h"
#include "game/BGMusicManager.h"
#include "game/DailyReward.h"
#include "game/DefaultSpawnner.h"
#include "game/DragAndMerge.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "game/NewGyrixUnlocked.h"
#include "game/RateSystem.h"
#include "game/ShowSound.h"
#include "game/TileStatus.h"
#include "game/VibrationTest.h"

#include <charconv>

namespace gyrix {

namespace {

// The strings repeat the method names with their odd spellings; a lookup by name depends on the
// string, so a renamed method should keep its old one.
void registerComponents(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<GameManager>()
        .op("NewInstantiate", &GameManager::NewInstantiate)
        .op("IncreaseSIntiate", &GameManager::IncreaseSIntiate)
        .op("InterstitialAdForInstaniate", &GameManager::InterstitialAdForInstaniate)
        .op("IncreseNew", &GameManager::IncreseNew)
        .op("IncreaseSpawnId", &GameManager::IncreaseSpawnId)
        .op("InterstitialAd", &GameManager::InterstitialAd)
        .op("IncreseId", &GameManager::IncreseId)
        .op("ActivateLevel", &GameManager::ActivateLevel)
        .op("SetSpawnBtnRender", &GameManager::SetSpawnBtnRender)
        .op("SetGyrixLevels", &GameManager::SetGyrixLevels)
        .op("SettingsButton", &GameManager::SettingsButton)
        .op("SoundOn", &GameManager::SoundOn)
        .op("SoundOff", &GameManager::SoundOff)
        .op("RateUs", &GameManager::RateUs)
        .op("TurnOffObjects", &GameManager::TurnOffObjects)
        .op("powerFullGyrixInstantiate", &GameManager::powerFullGyrixInstantiate)
        .op("InterstitialAdForPowerFullInstaniate",
            &GameManager::InterstitialAdForPowerFullInstaniate)
        .op("PowerFullGyrix", &GameManager::PowerFullGyrix)
        .op("closePowerPanel", &GameManager::closePowerPanel)
        .op("openPowerPanel", &GameManager::openPowerPanel);
    registry.add<DailyReward>()
        .op("GetReward", &DailyReward::GetReward)
        .op("PlayRewardedVideo", &DailyReward::PlayRewardedVideo)
        .op("PlayInterRewardVideo", &DailyReward::PlayInterRewardVideo)
        .op("GetRewardDouble", &DailyReward::GetRewardDouble)
        .op("CloseDialog", &DailyReward::CloseDialog);
    registry.add<BGMusicManager>()
        .op("ButtonSound", &BGMusicManager::ButtonSound)
        .op("WooshSound", &BGMusicManager::WooshSound)
        .op("ButtonAppear", &BGMusicManager::ButtonAppear)
        .op("PlayBarCollisionSound", &BGMusicManager::PlayBarCollisionSound);
    registry.add<RateSystem>()
        .op("RateUsSubmit", &RateSystem::RateUsSubmit)
        .op("ClosePanel", &RateSystem::ClosePanel);
    registry.add<ShowSound>();
    registry.add<VibrationTest>();
    registry.add<GyrixData>();
    registry.add<TileStatus>();
    registry.add<DefaultSpawnner>();
    registry.add<DragAndMerge>();
    registry.add<NewGyrixUnlocked>()
        .op("DecorateThePanel", &NewGyrixUnlocked::DecorateThePanel)
        .op("ClosePanel", &NewGyrixUnlocked::ClosePanel);
}

// "prefix:N" with N a plain decimal index; -1 otherwise.
int indexAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return -1;
    std::string_view digits = name.substr(prefix.size());
    int index = -1;
    // from_chars stops at the first character that is no digit, so the end check refuses
    // "tile:3x"; an empty or overflowing number comes back as an error, and "tile:-2" parses but
    // fails index >= 0.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return ec == std::errc() && end == digits.data() + digits.size() && index >= 0 ? index : -1;
}

// Null for an index outside the list as well as for an empty entry, so callers need just one test.
GameObject* tileAt(const std::vector<Ref<GameObject>>& tiles, int index) {
    return index >= 0 && index < int(tiles.size()) ? tiles[size_t(index)].get() : nullptr;
}

// The unit standing on a board tile; the tile itself when none does, so a
// drag can end on a free tile.
GameObject* unitOrTile(Engine& engine, GameObject* tile) {
    if (!tile) return nullptr;
    // Goes by each unit's present groundTile, so a name follows the board: after a move from tile
    // 2 to tile 5, "tile:5" gives the unit and "tile:2" the bare tile.
    for (DragAndMerge* unit : engine.findObjectsOfType<DragAndMerge>())
        if (unit->groundTile == tile) return &unit->gameObject();
    return tile;
}

GameObject* resolveName(Engine& engine, std::string_view name) {
    GameManager* gm = GameManager::instance.get(engine);
    if (!gm) return nullptr;
    if (int i = indexAfter(name, "tile:"); i >= 0) return unitOrTile(engine, tileAt(gm->floor, i));
    if (int i = indexAfter(name, "special:"); i >= 0) return tileAt(gm->specialFloor, i);
    return nullptr;
}

void addState(Engine& engine, nlohmann::json& state) {
    GameManager* gm = GameManager::instance.get(engine);
    if (!gm) return;
    SettingsStore& store = gm->engine().store();
    state["level"] = store.getInt("LevelNumber", 0);
    state["coins"] = store.getInt("Coins", 0);
    // The current price lives in the controller, not in the store like the level and the coins.
    state["price"] = gm->spawnValue;
    // The output keeps the list's order, but each value is loaded by the index in the tile's
    // TileStatus, which need not equal its position; an empty entry gives 0, the same as a free
    // slot.
    auto slots = [](const std::vector<Ref<GameObject>>& tiles, auto load) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& tile : tiles)
            out.push_back(tile ? load(GameManager::tileIndex(*tile)) : 0);
        return out;
    };
    state["board"] = slots(gm->floor, [gm](int i) { return gm->LoadData(i); });
    state["special"] = slots(gm->specialFloor, [gm](int i) { return gm->LoadSpecialData(i); });
    // Tags are live, slots are stored: during a drag the unit's own tile reads as free here while
    // "board" still shows its level.
    nlohmann::json tags = nlohmann::json::array();
    for (auto& tile : gm->floor)
        tags.push_back(tile ? tile->tag : "");
    state["tiles"] = tags;
}

} // namespace

void installGame(Engine& engine, ControlScript& script) {
    registerComponents(engine);
    // Both lambdas hold a reference to the engine, so it must outlive their use.
    TouchInput::of(engine).addNameResolver(
        [&engine](std::string_view name) { return resolveName(engine, name); });
    script.addStateContributor([&engine](nlohmann::json& state) { addState(engine, state); });
}

} // namespace gyrix
