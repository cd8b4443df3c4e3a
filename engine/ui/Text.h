#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <string>

namespace gyrix {

// A text label drawn in its object's RectTransform.
class Text final : public Component {
    GYRIX_COMPONENT(Text)
public:
    // Where the text sits in its rectangle.
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    // Scene fields (see fields()).
    std::string text;
    int fontSize = 24;
    glm::vec4 color{0.2f, 0.2f, 0.2f, 1.0f};
    Alignment alignment = Alignment::MiddleCenter;

    static const FieldTableBase& fields();
};

} // namespace gyrix
