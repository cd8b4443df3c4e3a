#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "hub/RateUSManager.h"

namespace gyrix {

// One star of the hub's rate-us dialog: its button gives the dialog the
// rating the star stands for.
class EmptyStarModel : public Component {
    GYRIX_COMPONENT(EmptyStarModel)

public:
    Ref<RateUSManager> manager;
    int currentIndex = 1; // the rating this star stands for, 1 to 5

    static const FieldTableBase& fields();
    void OnEnable() override;
    void OnDisable() override;

    void onRateClicked();

private:
    Ref<Button> button_;
    Button::ListenerId listener_ = 0;
};

} // namespace gyrix
