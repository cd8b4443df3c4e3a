#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// Places the starting units on the very first run of a device: one level-1
// unit on each board tile the controller's defaultIndex lists.
class DefaultSpawnner final : public Component {
    GYRIX_COMPONENT(DefaultSpawnner)
public:
    static const FieldTableBase& fields(); // none but its meaning
    void Start() override;
};

} // namespace gyrix
