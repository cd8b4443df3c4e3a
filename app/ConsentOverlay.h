#pragma once

#include "render/OverlayBox.h"

#include <glm/glm.hpp>
#include <vector>

namespace gyrix {

class Engine;

// The consent stand-in's form as the window shows it while it waits for the
// person: a card over the whole game with the question and two choices,
// consent or not, which become the stand-in's answer.
class ConsentOverlay {
public:
    static std::vector<OverlayBox> boxes(Engine& engine, glm::ivec2 viewport);
    // A press at `at` (screen pixels) while the form is up: on a choice it
    // answers the form. True while the form is up, so nothing behind it is
    // touched.
    static bool press(Engine& engine, glm::ivec2 viewport, glm::vec2 at);
};

} // namespace gyrix
