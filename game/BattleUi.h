#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace gyrix {

// Hands the battle's screens to the game controller. They are described in
// the battle's own scene file, which loads after the controller's and so is
// the one that can name them.
class BattleUi final : public Component {
    GYRIX_COMPONENT(BattleUi)
public:
    Ref<GameObject> fightBtn; // starts the fight; hidden with the other placement controls
    Ref<GameObject> levelWinPanel;
    Ref<GameObject> levelFailedPanel;
    Ref<Text> lvlWinAmountTxt;
    Ref<Text> lvlFailAmountTxt;
    Ref<GameObject> loading;
    Ref<Slider> progressSlider;

    void Awake() override;
    static const FieldTableBase& fields();
};

} // namespace gyrix
