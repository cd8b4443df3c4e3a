#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// The volume below the arena: a fighter that falls into it dies at once,
// whatever its health.
class FallTrigger final : public Component {
    GYRIX_COMPONENT(FallTrigger)
public:
    static const FieldTableBase& fields(); // none but its meaning
    void OnTriggerEnter(Collider& other) override;
};

} // namespace gyrix
