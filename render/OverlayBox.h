#pragma once

#include <glm/glm.hpp>
#include <string>

namespace gyrix {

// A flat box with a centred text, drawn over everything else: what the
// platform layer puts over the game (the ads on the device's screen).
// Screen pixels, origin at the bottom-left.
struct OverlayBox {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec4 fill{0.0f};
    std::string text; // may hold '\n'
    int textPixels = 0;
    glm::vec4 textColor{1.0f};

    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

} // namespace gyrix
