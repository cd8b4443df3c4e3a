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

    std::string text;                              // UTF-8
    int fontSize = 24;                             // pixels, > 0
    glm::vec4 color{0.2f, 0.2f, 0.2f, 1.0f};       // RGBA, each 0..1
    Alignment alignment = Alignment::MiddleCenter; // scene name: "UpperLeft" ... "LowerRight"

    void load(FieldReader& f) override;
};

} // namespace gyrix
