#pragma once

#include <glm/glm.hpp>

namespace gyrix {

// Where the pointer is, as the platform layer saw it, for the renderer: a
// button under a held pointer that began on it is drawn pressed.
struct PointerState {
    bool held = false;
    glm::vec2 pressedAt{0.0f}; // screen pixels, origin bottom-left
    glm::vec2 position{0.0f};
};

} // namespace gyrix
