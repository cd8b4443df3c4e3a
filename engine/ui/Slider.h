#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// A bar filled in proportion to a value between two bounds (loading progress).
class Slider final : public Component {
    GYRIX_COMPONENT(Slider)
public:
    float minValue = 0.0f; // the empty bar
    float maxValue = 1.0f; // the full bar; bounds given the wrong way round are taken swapped

    // Always within the bounds as they are now.
    float value() const { return clamp(value_); }
    void setValue(float value) { value_ = clamp(value); } // not a number: the lower bound
    // Where the value lies between the bounds, 0..1 (0 when they are equal).
    float normalizedValue() const;

    static const FieldTableBase& fields();

private:
    float clamp(float v) const;
    float value_ = 0.0f;
};

} // namespace gyrix
