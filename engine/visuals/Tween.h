#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace gyrix {

// Moves its object back and forth between two local positions (relative to
// the parent), in game time. Removing the component leaves the object where
// it is; disabling it holds the object and the cycle until it is enabled again.
class Tween final : public Component {
    GYRIX_COMPONENT(Tween)
public:
    enum class Ease {
        Linear,    // constant speed
        InOutSine, // slows down towards both ends
    };

    // Scene fields: meanings, units and limits in fields().
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float period = 1.0f;
    Ease ease = Ease::Linear;

    void Update() override;
    static const FieldTableBase& fields();

private:
    double elapsed_ = 0; // game seconds the tween has run
};

// Registers the Tween type for the engine's scene descriptions.
void installTween(Engine& engine);

} // namespace gyrix
