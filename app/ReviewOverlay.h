#pragma once

#include "render/OverlayBox.h"

#include <glm/glm.hpp>
#include <vector>

namespace gyrix {

class Engine;

// The review stand-in's sheet as the window shows it while it is up: a card
// at the bottom of the screen with the store's question and a close control.
class ReviewOverlay {
public:
    static std::vector<OverlayBox> boxes(Engine& engine, glm::ivec2 viewport);
    // A press at `at` (screen pixels) while the sheet is up: on the close
    // control it closes the sheet. True while the sheet is up, so nothing
    // behind it is touched.
    static bool press(Engine& engine, glm::ivec2 viewport, glm::vec2 at);
};

} // namespace gyrix
