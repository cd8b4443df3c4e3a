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
    glm::vec4 color{1.0f, 0.85f, 0.3f, 1.0f};   // RGBA of a speck as it starts, each 0..1
    glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f}; // RGBA it fades to by the end of its life
    int count = 24;                             // specks, 1..500
    float speed = 3.0f;    // metres per second at the start, >= 0 (each speck 50..100 % of it)
    float lifetime = 0.6f; // seconds of game time, > 0
    float size = 0.15f;    // metres across at the start, > 0; a speck shrinks to half
    float gravity = 6.0f;  // metres per second squared, downwards (negative: floats up)
    bool flat = false;     // thrown out around the vertical only (a ring), not every way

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
