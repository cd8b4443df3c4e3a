/*
 * Fills a fresh board once: unless the store's "FirstLevel" mark is 1, it walks the controller's
 * tiles, places template 0 on the listed ones and then sets the mark, so later starts leave the
 * board to GameManager::RestoreBoard.
 */
#include "game/DefaultSpawnner.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "game/GameManager.h"

namespace gyrix {

void DefaultSpawnner::Start() {
    GameManager* gm = GameManager::instance.get(engine());
    SettingsStore& store = engine().store();
    if (!gm || store.getInt("FirstLevel", 0) == 1) return;
    auto placement = store.transaction(); // the starting units and the mark, together
    GameManager::DisplayDigits(store.getInt("Coins", 0), gm->coinsText.get());
    // The cursor only advances on a match, so the entries must be ascending.
    size_t k = 0;
    for (size_t j = 0; j < gm->floor.size() && k < gm->defaultIndex.size(); ++j) {
        // With defaultIndex {1, 3}, tile 1 matches k = 0 and tile 3 matches k = 1; a null tile at
        // a listed index still uses up its entry.
        if (int(j) != gm->defaultIndex[k]) continue;
        if (GameObject* tile = gm->floor[j].get()) {
            glm::vec3 at = tile->transform().position();
            gm->PlaceGyrix(0, *tile, {at.x, GameManager::unitHeight, at.z});
        }
        ++k;
    }
    store.setInt("FirstLevel", 1);
}

const FieldTableBase& DefaultSpawnner::fields() {
    static const FieldTable<DefaultSpawnner> table{
        "Places the starting units on a device's very first run, one level-1 unit on each tile of "
        "the controller's defaultIndex."};
    return table;
}

} // namespace gyrix
