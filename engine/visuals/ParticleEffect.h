#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace gyrix {

// A burst of specks thrown out from its object each time it is shown: hit
// sparks, merge flashes. The window front-end draws it from these values and
// the time since it was shown; headless runs keep the data and draw nothing.
class ParticleEffect final : public Component {
    GYRIX_COMPONENT(ParticleEffect)
public:
    // Scene fields: meanings, units and limits in fields().
    glm::vec4 color{1.0f, 0.85f, 0.3f, 1.0f};
    glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f};
    int count = 24;
    float speed = 3.0f;
    float lifetime = 0.6f;
    float size = 0.15f;
    float gravity = 6.0f;
    bool flat = false;

    // Game seconds when it was last shown; the burst plays from there.
    double startTime() const { return startTime_; }
    // How far into its life a speck is, 0..1 (1 and on: gone).
    float progress() const;

    void OnEnable() override;
    static const FieldTableBase& fields();

private:
    double startTime_ = 0;
};

} // namespace gyrix
