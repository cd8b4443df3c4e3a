#pragma once

#include "render/OverlayBox.h"

#include <glm/glm.hpp>
#include <vector>

namespace gyrix {

class Engine;

// The ads on the device's screen as the window shows them: the full-screen
// ad on screen over the whole game as a labelled test ad (network, format,
// placeholder, a countdown, "reward in N s" for rewarded formats, a close
// control after a few seconds), and the banners at their anchors and sizes.
class AdOverlay {
public:
    static constexpr double closeControlSeconds = 3.0;

    static std::vector<OverlayBox> boxes(Engine& engine, glm::ivec2 viewport);
    // A press at `at` (screen pixels) on an ad: the close control closes the
    // ad, anywhere else on it is a click. True when the press was on an ad,
    // so the game does not get it.
    static bool press(Engine& engine, glm::ivec2 viewport, glm::vec2 at);
    // The heights in pixels of the banners along the bottom and the top edge
    // (0: none), or of the one the game scene is about to show there, which
    // the game's interface leaves free.
    struct BannerRoom {
        int bottom = 0, top = 0;
    };
    static BannerRoom bannerRoom(Engine& engine, glm::ivec2 viewport);
};

} // namespace gyrix
