#pragma once

#include "engine/ui/RectTransform.h"
#include "render/Canvas.h"
#include "render/Font.h"

#include <glm/glm.hpp>
#include <string_view>

namespace gyrix {

// Draws the pictures that images name, so the interface needs no image files.
//   "gyrix_N"      the spinning top of unit level N (1..25) in that level's
//                  colour, N on a badge
//   "gyrix_power"  the power-up top, a star on its badge
//   "coin", "coin_small", "video", "gear", "rare_spin" or "star", "star_empty"
//                  icons: a coin, a play sign on a screen, a cog, a star, a
//                  grey star (a rating not given)
// A unit picture fits its rectangle. An icon alone in a squarish rectangle is
// drawn in the image's colour (white: its own colours). An icon on a button,
// or in a rectangle at least half again as wide as tall, becomes a plate of
// the image's colour with the icon on it, at the left end of a wide one,
// leaving the middle to a label; the two rating stars stay bare on a button.
class PicturePainter {
public:
    explicit PicturePainter(Font& badgeFont) : font_(badgeFont) {}

    struct Style {
        glm::vec4 color{1.0f}; // the image's colour, already faded or darkened as its control is
        bool raised = false;   // on a button: the plate stands up from the screen
    };

    // The part of a picture's rectangle that a label on it may take: right
    // of the icon at the left end of a wide plate, else all of it.
    static ScreenRect labelArea(std::string_view id, const ScreenRect& r);

    // False, drawing nothing, for an id that names no picture.
    bool draw(Canvas& canvas, std::string_view id, glm::vec2 min, glm::vec2 max,
              const Style& style) const;

    // The colour of unit level 1..25, the same as the unit itself: hues a
    // seventh of a turn and a bit apart, so neighbours never look alike.
    static glm::vec4 levelColor(int level);

private:
    enum class Icon { Coin, Video, Gear, Star, StarEmpty };
    void top(Canvas& canvas, glm::vec2 center, float size, const glm::vec4& body, int level,
             float alpha) const;
    void icon(Canvas& canvas, Icon icon, glm::vec2 center, float size, const glm::vec4* color,
              float alpha) const;

    Font& font_;
};

} // namespace gyrix
