#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <string>

namespace gyrix {

// A picture drawn in its object's RectTransform, tinted by its colour. A fill
// amount below 1 draws only that share of it, from the left (health bars).
class Image final : public Component {
    GYRIX_COMPONENT(Image)
public:
    // Scene fields (see fields()).
    std::string picture;
    glm::vec4 color{1.0f};

    float fillAmount() const { return fillAmount_; } // 0..1
    void setFillAmount(float amount);                // clamped to 0..1; not a number: 0

    static const FieldTableBase& fields();

private:
    float fillAmount_ = 1.0f;
};

} // namespace gyrix
