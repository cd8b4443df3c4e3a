/*
 * Keeps a burst's settings and the moment it was shown, from which its progress is worked out; no
 * speck is simulated here. Enabling the component again restarts the burst.
 */
#include "engine/visuals/ParticleEffect.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"

namespace gyrix {

float ParticleEffect::progress() const {
    // Not clamped: with a lifetime of 0.6 s, 0.3 s gives about 0.5 and 0.9 s about 1.5, so callers
    // must handle values past 1. Code that sets lifetime directly must keep it above 0, as the
    // division relies on it.
    return float((engine().time().time() - startTime_) / lifetime);
}

void ParticleEffect::OnEnable() {
    startTime_ = engine().time().time();
}

const FieldTableBase& ParticleEffect::fields() {
    static const FieldTable<ParticleEffect> table =
        FieldTable<ParticleEffect>("A burst of specks thrown out from its object each time it is "
                                   "shown.")
            .field("color", &ParticleEffect::color, "RGBA of a speck as it starts")
            .range(0, 1)
            .field("endColor", &ParticleEffect::endColor, "RGBA it fades to by the end of its life")
            .range(0, 1)
            .field("count", &ParticleEffect::count, "specks")
            .range(1, 500)
            .field("speed", &ParticleEffect::speed,
                   "speed at the start (each speck 50..100 % of it)")
            .unit("m/s")
            .atLeast(0)
            .field("lifetime", &ParticleEffect::lifetime, "game time a speck lives")
            .unit("s")
            .above(0)
            .field("size", &ParticleEffect::size, "across at the start; a speck shrinks to half")
            .unit("m")
            .above(0)
            .field("gravity", &ParticleEffect::gravity, "downwards (negative: floats up)")
            .unit("m/s^2")
            .field("flat", &ParticleEffect::flat, "thrown out around the vertical only (a ring)");
    return table;
}

} // namespace gyrix
