#pragma once

#include "render/Font.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// Text set in lines at one size: lines break at '\n' and, when a width is
// given, between words that would run past it (a single word longer than the
// width keeps its own line).
struct TextLayout {
    struct PlacedGlyph {
        glm::vec2 min{0.0f}, max{0.0f}; // pixels from the line's start on its baseline, y up
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };
    struct Line {
        float width = 0.0f;          // pixels from the first pen position to the last advance
        size_t first = 0, count = 0; // its glyphs in `glyphs`
    };

    const FontAtlas* atlas = nullptr;
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;

    float width() const;  // of the widest line
    float height() const; // of all lines, first ascender to last descender

    static TextLayout make(Font& font, std::string_view utf8, int pixelSize, float maxWidth = 0);
    // The largest size from pixelSize down to minPixelSize at which the text
    // fits in `box` (wrapped to its width); minPixelSize when none does.
    static TextLayout fit(Font& font, std::string_view utf8, int pixelSize, glm::vec2 box,
                          int minPixelSize);
};

// The characters of UTF-8 text; each malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

} // namespace gyrix
