/*
 * Keeps an image's fill amount within 0..1 and describes its scene fields. The fillAmount field is
 * bound to the setter rather than to the member, so scene values follow the same rule as values
 * set from code.
 */
#include "engine/ui/Image.h"

#include "engine/scene_format/FieldTable.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

void Image::setFillAmount(float amount) {
    // The test comes first because std::clamp would pass a NaN through.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

const FieldTableBase& Image::fields() {
    static const FieldTable<Image> table =
        FieldTable<Image>("A picture drawn in its object's RectTransform, tinted by its colour.")
            .field("picture", &Image::picture, "picture id; empty: a plain rectangle of the colour")
            .field("color", &Image::color, "RGBA tint")
            .range(0, 1)
            .field("fillAmount", &Image::fillAmount, &Image::setFillAmount,
                   "share drawn, from the left (health bars); clamped to 0..1")
            .unit("fraction");
    return table;
}

} // namespace gyrix
