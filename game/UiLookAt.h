#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// Keeps a unit's health bar turned towards the main camera, about the
// vertical axis only, easing into the turn.
class UiLookAt final : public Component {
    GYRIX_COMPONENT(UiLookAt)
public:
    static const FieldTableBase& fields(); // none but its meaning
    void Update() override;
};

} // namespace gyrix
