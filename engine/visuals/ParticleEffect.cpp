#include "engine/visuals/ParticleEffect.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

float ParticleEffect::progress() const {
    return float((engine().time().time() - startTime_) / lifetime);
}

void ParticleEffect::OnEnable() {
    startTime_ = engine().time().time();
}

void ParticleEffect::load(FieldReader& f) {
    f.read("color", color);
    f.read("endColor", endColor);
    f.read("count", count);
    f.read("speed", speed);
    f.read("lifetime", lifetime);
    f.read("size", size);
    f.read("gravity", gravity);
    f.read("flat", flat);
    if (count < 1 || count > 500) f.fail("count", "must lie between 1 and 500");
    if (!(speed >= 0)) f.fail("speed", "must not be negative");
    if (!(lifetime > 0)) f.fail("lifetime", "must be greater than 0 seconds");
    if (!(size > 0)) f.fail("size", "must be greater than 0 metres");
}

} // namespace gyrix
