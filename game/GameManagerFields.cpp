// The controller's scene fields and the rules a main scene must keep. The
// rules are the ones designers are given for units, levels and the board;
// a scene that breaks one that the game needs stops loading instead of
// playing wrong (a tile index used twice, say, silently loses a unit at the
// next start). The balance rules (a merge pays, enemies grow stronger) may
// be broken on purpose: they are warnings.

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/DragAndMerge.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "game/TileStatus.h"

#include <cmath>
#include <map>
#include <set>

namespace gyrix {

namespace {

// The gyrixs size, the id range check and the search for missing ids use this count. The rule
// texts and field descriptions in fields(), and the 1 to 25 range of m_id in GyrixData::fields(),
// spell the number out separately, so a new level count has to be changed there too.
constexpr int kLevels = 25; // unit levels, one template each

// Names one array entry in a message with its zero-based place, so element("gyrixs", 3) gives
// "gyrixs:3", the entry that must make level 4.
std::string element(const char* field, size_t index) {
    return std::string(field) + ":" + std::to_string(index);
}

// %g prints six significant digits and drops trailing zeros, so the float -123.8 appears as
// "-123.8", where std::to_string would give "-123.800003".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Template k makes level k (its GyrixData.m_id is k); and, as a warning, a
// merge should pay: each level more than twice the health and damage of the
// level below, and a higher force.
void checkTemplates(const GameManager& gm, FieldReader& f) {
    const auto& templates = gm.gyrixs;
    if (templates.size() != size_t(kLevels))
        f.fail("gyrixs", "must hold " + std::to_string(kLevels) +
                             " unit templates, one per level (it holds " +
                             std::to_string(templates.size()) + ")");
    if (gm.gyrixRenders.size() != templates.size())
        f.fail("gyrixRenders", "must hold one picture per unit template (" +
                                   std::to_string(templates.size()) + "), not " +
                                   std::to_string(gm.gyrixRenders.size()));
    std::map<int, size_t> firstWithId;
    bool idsComplete = true;
    std::vector<const GyrixData*> data(templates.size(), nullptr);
    for (size_t k = 0; k < templates.size(); ++k) {
        std::string field = element("gyrixs", k);
        const GameObject* t = templates[k].get();
        if (!t) {
            f.fail(field, "names no unit template");
            idsComplete = false;
            continue;
        }
        data[k] = t->getComponent<GyrixData>();
        if (!data[k]) {
            f.fail(field, "'" + t->path() + "' is not a unit: it has no GyrixData");
            idsComplete = false;
            continue;
        }
        int id = data[k]->m_id;
        if (!data[k]->isPlayer)
            f.fail(field, "'" + t->path() + "' is an enemy; a template makes the player's units");
        if (id < 1 || id > kLevels) {
            f.fail(field, "'" + t->path() + "' has GyrixData.m_id " + std::to_string(id) +
                              ", not a level 1.." + std::to_string(kLevels));
            idsComplete = false;
            continue;
        }
        auto [at, fresh] = firstWithId.emplace(id, k);
        if (!fresh) {
            f.fail(field, "'" + t->path() + "' has GyrixData.m_id " + std::to_string(id) + ", as " +
                              element("gyrixs", at->second) + " has");
            idsComplete = false;
        }
    }
    for (int id = 1; id <= int(templates.size()) && id <= kLevels; ++id)
        if (!firstWithId.contains(id)) {
            f.fail("gyrixs", "no template makes level " + std::to_string(id) +
                                 " (no GyrixData.m_id " + std::to_string(id) + ")");
            idsComplete = false;
        }
    if (!idsComplete) return;
    for (size_t k = 0; k < data.size(); ++k)
        if (data[k]->m_id != int(k) + 1)
            f.fail(element("gyrixs", k), "has GyrixData.m_id " + std::to_string(data[k]->m_id) +
                                             "; template " + std::to_string(k + 1) +
                                             " must make level " + std::to_string(k + 1));
    for (size_t k = 1; k < data.size(); ++k) {
        const GyrixData& unit = *data[k];
        const GyrixData& below = *data[k - 1];
        std::string field = element("gyrixs", k);
        std::string level = "level " + std::to_string(k + 1);
        if (unit.health <= 2 * below.health)
            f.warn(field, level + " needs more than twice the health of the level below (" +
                              std::to_string(unit.health) + " <= 2 x " +
                              std::to_string(below.health) + ")");
        if (unit.damage <= 2 * below.damage)
            f.warn(field, level + " needs more than twice the damage of the level below (" +
                              std::to_string(unit.damage) + " <= 2 x " +
                              std::to_string(below.damage) + ")");
        if (unit.force <= below.force)
            f.warn(field, level + " needs a higher force than the level below (" +
                              std::to_string(unit.force) + " <= " + std::to_string(below.force) +
                              ")");
    }
}

// Each tile's TileStatus.myIndex equals its place in its array (the index is
// the suffix of its settings-store slot), and units stand 0.45 above a tile.
void checkTiles(const std::vector<Ref<GameObject>>& tiles, const char* field, FieldReader& f) {
    if (tiles.empty()) f.fail(field, "holds no tile; the board needs at least one");
    std::map<int, size_t> firstWithIndex;
    for (size_t i = 0; i < tiles.size(); ++i) {
        std::string name = element(field, i);
        const GameObject* tile = tiles[i].get();
        if (!tile) {
            f.fail(name, "names no tile");
            continue;
        }
        const TileStatus* status = tile->getComponent<TileStatus>();
        if (!status) {
            f.fail(name, "'" + tile->path() + "' is not a tile: it has no TileStatus");
            continue;
        }
        int index = status->myIndex;
        std::string which =
            "'" + tile->path() + "' has TileStatus.myIndex " + std::to_string(index);
        if (index < 0 || size_t(index) >= tiles.size()) {
            f.fail(name, which + ", past the " + std::to_string(tiles.size()) + " tiles");
            continue;
        }
        auto [at, fresh] = firstWithIndex.emplace(index, i);
        if (!fresh)
            f.fail(name, which + ", as " + element(field, at->second) +
                             " has (a tile without myIndex has 0)");
        else if (size_t(index) != i)
            f.fail(name, which + "; it must equal its place, " + std::to_string(i));
        float standsAt = tile->transform().position().y + DragAndMerge::standHeight;
        if (std::abs(standsAt - GameManager::unitHeight) > 1e-3f)
            f.fail(name, "'" + tile->path() + "' stands at y " +
                             number(tile->transform().position().y) + "; a tile lies " +
                             number(DragAndMerge::standHeight) + " below the units (y " +
                             number(GameManager::unitHeight - DragAndMerge::standHeight) + ")");
    }
}

// Every tile of the scene is in `floor` or `specialFloor`: a unit dropped on
// one that is in neither would never be saved.
void checkEveryTileListed(const GameManager& gm, FieldReader& f) {
    std::set<const GameObject*> listed;
    for (const auto* tiles : {&gm.floor, &gm.specialFloor})
        for (const Ref<GameObject>& tile : *tiles)
            listed.insert(tile.get());
    std::vector<const Transform*> open;
    for (const GameObject* root : f.sceneRoots())
        open.push_back(&root->transform());
    while (!open.empty()) {
        const GameObject& o = open.back()->gameObject();
        open.pop_back();
        if (o.isTemplate()) continue;
        if (o.getComponent<TileStatus>() && !listed.contains(&o))
            f.fail("floor", "'" + o.path() +
                                "' is a tile (TileStatus) in neither floor nor "
                                "specialFloor");
        for (const Transform* child : o.transform().children())
            open.push_back(child);
    }
}

// The starting units stand on board tiles, each tile once, in ascending order
// (the placement walks the board once).
void checkStartingTiles(const GameManager& gm, FieldReader& f) {
    for (size_t k = 0; k < gm.defaultIndex.size(); ++k) {
        int tile = gm.defaultIndex[k];
        // The size becomes an int before 1 is taken off in the message, so an empty board reads
        // "tiles 0..-1" instead of a huge wrapped number.
        if (tile < 0 || size_t(tile) >= gm.floor.size())
            f.fail(element("defaultIndex", k), "tile " + std::to_string(tile) +
                                                   " is not on the board (tiles 0.." +
                                                   std::to_string(int(gm.floor.size()) - 1) + ")");
        // Comparing neighbours is enough to rule out repeats, since a strictly rising list has
        // none: 2, 5, 5 fails at its third entry. An unordered list is reported at each step that
        // does not rise, so 2, 7, 5, 6 gives one message, for the 5.
        if (k > 0 && tile <= gm.defaultIndex[k - 1])
            f.fail("defaultIndex", "the starting tiles must be in ascending order, each once");
    }
}

// A level's enemies as one number: a level-k unit counts as two of level k-1,
// as a merge makes it.
long enemyStrength(const GameObject& layout) {
    long total = 0;
    for (Transform* child : layout.transform().children())
        if (const GyrixData* data = child->gameObject().getComponent<GyrixData>())
            if (!data->isPlayer && data->m_id >= 1 && data->m_id <= kLevels)
                total += 1L << (data->m_id - 1);
    return total;
}

// There is a level to play; a level layout starts hidden (the controller
// shows the level's own) and holds only enemies, standing at unit height;
// and, as a warning, the enemies grow stronger from one layout to the next.
void checkLevels(const GameManager& gm, FieldReader& f) {
    if (gm.levels.empty()) f.fail("levels", "holds no level layout; a battle needs its enemies");
    long lastStrength = 0;
    for (size_t k = 0; k < gm.levels.size(); ++k) {
        std::string name = element("levels", k);
        const GameObject* layout = gm.levels[k].get();
        if (!layout) {
            f.fail(name, "names no level layout");
            continue;
        }
        std::string path = layout->path();
        if (layout->activeSelf())
            f.fail(name, "'" + path + "' must start inactive; the controller shows one level");
        int enemies = 0;
        for (Transform* child : layout->transform().children()) {
            const GameObject& unit = child->gameObject();
            const GyrixData* data = unit.getComponent<GyrixData>();
            if (!data) continue;
            if (data->isPlayer) {
                f.fail(name, "unit '" + unit.path() +
                                 "' is the player's (isPlayer true); a level holds enemies");
                continue;
            }
            ++enemies;
            float y = unit.transform().position().y;
            if (std::abs(y - GameManager::unitHeight) > 1e-3f)
                f.fail(name, "enemy '" + unit.path() + "' stands at y " + number(y) +
                                 ", not at the units' height " + number(GameManager::unitHeight));
        }
        if (enemies == 0) f.fail(name, "'" + path + "' holds no enemy");
        long strength = enemyStrength(*layout);
        if (k > 0 && strength <= lastStrength)
            f.warn(name, "'" + path + "' has an enemy strength of " + std::to_string(strength) +
                             ", not more than the layout before (" + std::to_string(lastStrength) +
                             "; a level-k enemy counts as two of level k-1)");
        lastStrength = strength;
    }
}

// The power-up unit drops under physics onto a special tile, is shown through
// its own camera and comes back at every start from its stored level id.
void checkPowerUp(const GameManager& gm, FieldReader& f) {
    // Asked for only when a power-up template is set; more than three special tiles are accepted.
    if (gm.specialSpinner && gm.specialFloor.size() < 3)
        f.fail("specialFloor", "must hold the three special tiles the power-up units take in "
                               "turn (it holds " +
                                   std::to_string(gm.specialFloor.size()) + ")");
    const GameObject* unit = gm.specialSpinner.get();
    // The power-up template is optional, and without one the remaining rules have nothing to apply
    // to.
    if (!unit) return;
    const GyrixData* data = unit->getComponent<GyrixData>();
    // Without GyrixData there is neither a side nor a camera reference to read, so the check stops
    // here. The side and Rigidbody failures below do not stop it.
    if (!data) {
        f.fail("specialSpinner", "'" + unit->path() + "' is not a unit: it has no GyrixData");
        return;
    }
    if (!data->isPlayer)
        f.fail("specialSpinner",
               "'" + unit->path() + "' is an enemy; it must fight for the player");
    if (!unit->getComponent<Rigidbody>())
        f.fail("specialSpinner", "'" + unit->path() + "' has no Rigidbody to fall onto its tile");
    const GameObject* cam = data->powerCam.get();
    bool own = false;
    // Climbs from the camera's parent towards the root until it meets the unit. A camera under an
    // arm under the unit passes, since the second step reaches the unit. The unit itself named as
    // its own camera fails, because the climb starts one level above it. With no camera the loop
    // does not run and own stays false.
    for (Transform* at = cam ? cam->transform().parent() : nullptr; at && !own; at = at->parent())
        own = at == &unit->transform();
    // The order of the tests matters: own can be true only when cam is set, so a missing camera
    // stops at !own and cam is not dereferenced. The branch for an active camera is likewise
    // reached only with a camera that exists.
    if (!own || !cam->getComponent<Camera>())
        f.fail("specialSpinner", "'" + unit->path() +
                                     "' needs GyrixData.powerCam: a child of "
                                     "its own with a Camera");
    else if (cam->activeSelf())
        f.fail("specialSpinner", "the camera '" + cam->path() +
                                     "' must start inactive; it is switched on at an arrival");
}

void checkScene(const GameManager& gm, FieldReader& f) {
    checkPowerUp(gm, f);
    checkTemplates(gm, f);
    checkTiles(gm.floor, "floor", f);
    if (!gm.specialFloor.empty()) checkTiles(gm.specialFloor, "specialFloor", f);
    checkEveryTileListed(gm, f);
    checkStartingTiles(gm, f);
    checkLevels(gm, f);
}

} // namespace

const FieldTableBase& GameManager::fields() {
    static const FieldTable<GameManager> table =
        FieldTable<GameManager>(
            "The game scene's controller: the board, the unit templates, the level layouts, the "
            "shop and the outcome; it checks the scene's rules when the scene loads.")
            .field("levelWinAmount", &GameManager::levelWinAmount,
                   "coins a decided level pays; grows with every hit")
            .unit("coins")
            .atLeast(0)
            .field("selectedGroundMat", &GameManager::selectedGroundMat,
                   "material of the tile under a dragged unit")
            .field("groundMat", &GameManager::groundMat, "normal tile material")
            .field("gyrixRenders", &GameManager::gyrixRenders,
                   "picture id of each unit template, by template index (25)")
            .field("spawnBtnImg", &GameManager::spawnBtnImg, "picture on the buy-with-coins button")
            .field("spawnBtnImg1", &GameManager::spawnBtnImg1,
                   "picture on the buy-with-video button")
            .field("progressSlider", &GameManager::progressSlider, "loading bar")
            .field("timerBg", &GameManager::timerBg, "background of the visible ad countdown")
            .field("timer", &GameManager::timer, "digits of the ad countdown")
            .field("getGyrixPanel", &GameManager::getGyrixPanel,
                   "announces a newly unlocked unit level")
            .field("settings", &GameManager::settings, "settings panel")
            .field("rateUs", &GameManager::rateUs,
                   "star rating dialog (RateSystem), opened by the settings panel's \"Rate us\"")
            .field("levelWinPanel", &GameManager::levelWinPanel, "the panel of a won level")
            .field("levelFailedPanel", &GameManager::levelFailedPanel, "the panel of a lost level")
            .field("loading", &GameManager::loading, "the loading panel")
            .field("thity", &GameManager::thity, "score pop-up template of a 30000-coin hit")
            .field("fifty", &GameManager::fifty, "score pop-up template of a 50000-coin hit")
            .field("seventyFive", &GameManager::seventyFive,
                   "score pop-up template of a 75000-coin hit")
            .field("hundrerd", &GameManager::hundrerd, "score pop-up template of a 100000-coin hit")
            .field("hundrerdtwenty", &GameManager::hundrerdtwenty,
                   "score pop-up template of a 120000-coin hit")
            .field("hundrerdfifty", &GameManager::hundrerdfifty,
                   "score pop-up template of a 150000-coin hit")
            .field("upgradeBtn", &GameManager::upgradeBtn, "upgrades the unit level on sale")
            .field("coinsText", &GameManager::coinsText, "coin balance")
            .field("spawnPrice", &GameManager::spawnPrice, "current unit price")
            .field("gyrixLvl", &GameManager::gyrixLvl, "level of the unit on sale")
            .field("gyrixLvl1", &GameManager::gyrixLvl1, "level of the unit on sale, second copy")
            .field("levelNumberTxt", &GameManager::levelNumberTxt, "the level number")
            .field("lvlWinAmountTxt", &GameManager::lvlWinAmountTxt, "payout on the win panel")
            .field("lvlFailAmountTxt", &GameManager::lvlFailAmountTxt, "payout on the fail panel")
            .field("gyrixcurLvl", &GameManager::gyrixcurLvl,
                   "current sale level on the upgrade offer")
            .field("gyrixNxtLvl", &GameManager::gyrixNxtLvl, "next sale level on the upgrade offer")
            .field("defaultIndex", &GameManager::defaultIndex,
                   "board tiles of the starting units, ascending, each once")
            .unit("tile index")
            .field("attackAudios", &GameManager::attackAudios,
                   "the three hit sounds, played in rotation")
            .field("audioSource", &GameManager::audioSource,
                   "the controller's player of one-shot effects")
            .field("battleSound", &GameManager::battleSound, "played when a battle starts")
            .field("mergeSound", &GameManager::mergeSound, "played on a merge")
            .field("spawnSound", &GameManager::spawnSound, "played when a unit is bought")
            .field("newUnlockSound", &GameManager::newUnlockSound,
                   "played when a merge unlocks a new level")
            .field("lvlWinSound", &GameManager::lvlWinSound, "played when a level is won")
            .field("lvlFailSound", &GameManager::lvlFailSound, "played when a level is lost")
            .field("levels", &GameManager::levels,
                   "level layouts, all inactive, each holding its enemies; levels past the last "
                   "play a random one")
            .field("objectsToTurnOff", &GameManager::objectsToTurnOff,
                   "hidden when a battle starts")
            .field("particles", &GameManager::particles, "hit effect templates")
            .field("spawnParticles", &GameManager::spawnParticles, "merge effect templates")
            .field("gyrixs", &GameManager::gyrixs,
                   "the 25 unit templates: template k makes level k (its GyrixData.m_id is k)")
            .field("floor", &GameManager::floor,
                   "board tiles; each TileStatus.myIndex equals its place here")
            .field("specialFloor", &GameManager::specialFloor,
                   "special tiles of the power-up units; each TileStatus.myIndex equals its place")
            .field("spawnBtn", &GameManager::spawnBtn, "buy with coins")
            .field("rewardBtn", &GameManager::rewardBtn, "buy with a rewarded video")
            .field("powerFullSpinnerPanel", &GameManager::powerFullSpinnerPanel, "power-up offer")
            .field("specialSpinner", &GameManager::specialSpinner, "power-up unit template")
            .field("completeUi", &GameManager::completeUi, "play controls")
            .field("particle", &GameManager::particle, "power-up arrival effect template")
            .field("rareSpinBtn", &GameManager::rareSpinBtn, "opens the power-up offer")
            .field("bgMusic", &GameManager::bgMusic, "background music")
            .check(checkScene,
                   {"`gyrixs` holds 25 unit templates, player's units; template k makes level k "
                    "(its GyrixData.m_id is k), so no id is missing, repeated or past 1..25",
                    "a merge should pay (a warning, the scene still loads): each level has more "
                    "than twice the health and the damage of the level below, and a higher force",
                    "`gyrixRenders` holds one picture per template",
                    "`floor` holds at least one tile; every `floor` and `specialFloor` entry is a "
                    "tile (TileStatus) whose myIndex equals its place in the array, lying 0.45 "
                    "below the units (y -124.25); every tile of the scene is in one of them",
                    "`defaultIndex` names board tiles, in ascending order, each once",
                    "`specialSpinner` is a player's unit with a Rigidbody and an inactive camera "
                    "child (GyrixData.powerCam); with it, `specialFloor` holds three tiles",
                    "`levels` holds at least one layout; every layout starts inactive and holds "
                    "at least one unit, all of them enemies (isPlayer false) standing at y -123.8",
                    "enemies should grow stronger from one layout to the next (a warning): a "
                    "level-k enemy counts as two of level k-1"});
    return table;
}

} // namespace gyrix
