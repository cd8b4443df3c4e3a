#include "game/BattleUi.h"

#include "engine/scene_format/SceneDescription.h"
#include "game/GameManager.h"

namespace gyrix {

void BattleUi::Awake() {
    // The controller's object comes first in the scene, so it exists by now.
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->levelWinPanel = levelWinPanel;
    gm->levelFailedPanel = levelFailedPanel;
    gm->lvlWinAmountTxt = lvlWinAmountTxt;
    gm->lvlFailAmountTxt = lvlFailAmountTxt;
    gm->loading = loading;
    gm->progressSlider = progressSlider;
    if (fightBtn) gm->objectsToTurnOff.push_back(fightBtn);
}

void BattleUi::load(FieldReader& f) {
    f.read("fightBtn", fightBtn);
    f.read("levelWinPanel", levelWinPanel);
    f.read("levelFailedPanel", levelFailedPanel);
    f.read("lvlWinAmountTxt", lvlWinAmountTxt);
    f.read("lvlFailAmountTxt", lvlFailAmountTxt);
    f.read("loading", loading);
    f.read("progressSlider", progressSlider);
}

} // namespace gyrix
