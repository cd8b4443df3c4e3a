/*
 * Copies the references of the battle's screens into the game controller once, on Awake. After
 * that the controller works with its own copies, so a later change to a field here does not reach
 * it.
 */
#include "game/BattleUi.h"

#include "engine/scene_format/FieldTable.h"
#include "game/GameManager.h"

namespace gyrix {

void BattleUi::Awake() {
    // The controller's object comes first in the scene, so it exists by now.
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    // These are plain overwrites: a field left unset in the scene clears whatever the controller
    // held.
    gm->levelWinPanel = levelWinPanel;
    gm->levelFailedPanel = levelFailedPanel;
    gm->lvlWinAmountTxt = lvlWinAmountTxt;
    gm->lvlFailAmountTxt = lvlFailAmountTxt;
    gm->loading = loading;
    gm->progressSlider = progressSlider;
    // The fight button is appended instead, since the list also holds other objects to hide; an
    // unset button is left out so that no empty entry gets in.
    if (fightBtn) gm->objectsToTurnOff.push_back(fightBtn);
}

const FieldTableBase& BattleUi::fields() {
    static const FieldTable<BattleUi> table =
        FieldTable<BattleUi>(
            "Hands the battle's screens (from the battle's own scene file) to the game controller.")
            .field("fightBtn", &BattleUi::fightBtn,
                   "starts the fight; hidden with the other placement controls")
            .field("levelWinPanel", &BattleUi::levelWinPanel, "the panel of a won level")
            .field("levelFailedPanel", &BattleUi::levelFailedPanel, "the panel of a lost level")
            .field("lvlWinAmountTxt", &BattleUi::lvlWinAmountTxt, "payout on the win panel")
            .field("lvlFailAmountTxt", &BattleUi::lvlFailAmountTxt, "payout on the fail panel")
            .field("loading", &BattleUi::loading, "the loading panel")
            .field("progressSlider", &BattleUi::progressSlider, "loading bar");
    return table;
}

} // namespace gyrix
