/*
 * Keeps a slider's value within its bounds and turns it into a share of the bar. The bounds are
 * public and can change after a value is stored, so setValue clamps on writing and value() clamps
 * again on reading.
 */
#include "engine/ui/Slider.h"

#include "engine/scene_format/FieldTable.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

float Slider::clamp(float v) const {
    // Sorted first, because std::clamp requires its low bound not to exceed the high one.
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    return std::isnan(v) ? low : std::clamp(v, low, high);
}

float Slider::normalizedValue() const {
    float low = std::min(minValue, maxValue);
    float span = std::max(minValue, maxValue) - low;
    // Bounds 2 and 10 with value 4 give (4 - 2) / 8 = 0.25; equal bounds would divide by zero.
    return span > 0 ? (value() - low) / span : 0.0f;
}

const FieldTableBase& Slider::fields() {
    static const FieldTable<Slider> table =
        FieldTable<Slider>("A bar filled in proportion to a value between two bounds.")
            .field("minValue", &Slider::minValue, "the empty bar")
            .unit("the slider's own")
            .field("maxValue", &Slider::maxValue, "the full bar, not below minValue")
            .unit("the slider's own")
            .field("value", &Slider::value, &Slider::setValue, "clamped to the bounds")
            .unit("the slider's own")
            .check(
                [](const Slider& s, FieldReader& f) {
                    // Swapped bounds work in the methods above, but are reported as an error in
                    // scene fields.
                    if (s.maxValue < s.minValue)
                        f.fail("maxValue", "must not be less than minValue");
                },
                {"maxValue is not less than minValue"});
    return table;
}

} // namespace gyrix
