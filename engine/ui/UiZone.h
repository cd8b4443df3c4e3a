#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// A screen area (its object's RectTransform) that UiZoneTrigger widgets
// report entering. What the zone stands for is its object's tag.
class UiZone final : public Component {
    GYRIX_COMPONENT(UiZone)
public:
    static const FieldTableBase& fields(); // none but its meaning
};

} // namespace gyrix
