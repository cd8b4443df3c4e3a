#include "engine/ui/Image.h"

#include "engine/scene_format/SceneDescription.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::load(FieldReader& f) {
    f.read("picture", picture);
    f.read("color", color);
    float amount = fillAmount_;
    f.read("fillAmount", amount);
    setFillAmount(amount);
}

} // namespace gyrix
