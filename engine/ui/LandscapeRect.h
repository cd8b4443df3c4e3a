#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace gyrix {

// Where its object's RectTransform sits while the screen is wider than tall:
// the same four values and the anchored position, in place of the
// RectTransform's own (which hold in portrait). For a layout that changes
// its arrangement, not only its size, in landscape: controls beside the
// board rather than below it. Not for a widget that something moves.
class LandscapeRect final : public Component {
    GYRIX_COMPONENT(LandscapeRect)
public:
    // Scene fields: meanings, units and limits in fields().
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 position{0.0f};

    static const FieldTableBase& fields();
};

} // namespace gyrix
