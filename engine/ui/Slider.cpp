#include "engine/ui/Slider.h"

#include "engine/scene_format/SceneDescription.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

float Slider::clamp(float v) const {
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    return std::isnan(v) ? low : std::clamp(v, low, high);
}

float Slider::normalizedValue() const {
    float low = std::min(minValue, maxValue);
    float span = std::max(minValue, maxValue) - low;
    return span > 0 ? (value() - low) / span : 0.0f;
}

void Slider::load(FieldReader& f) {
    f.read("minValue", minValue);
    f.read("maxValue", maxValue);
    float v = value_;
    f.read("value", v);
    setValue(v);
    if (maxValue < minValue) f.fail("maxValue", "must not be less than minValue");
}

} // namespace gyrix
