#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gyrix {

// Picks the rate-us dialog's layout each time the dialog opens.
class RateUsOrientationManager : public Component {
    GYRIX_COMPONENT(RateUsOrientationManager)

public:
    Ref<GameObject> LandscapeDialog; // landscape either way, or orientation unknown
    Ref<GameObject> PortraitDialog;  // portrait either way up

    static const FieldTableBase& fields();
    void OnEnable() override;
};

} // namespace gyrix
