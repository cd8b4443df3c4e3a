#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <stb/stb_truetype.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace gyrix {

// Where a glyph's picture lies in its atlas and how it sits on the line.
struct Glyph {
    glm::vec2 min{0.0f}, max{0.0f};     // pixels from the pen on the baseline, y up
    glm::vec2 uvMin{0.0f}, uvMax{0.0f}; // in the atlas, 0..1, v down the bitmap
    float advance = 0.0f;               // pixels to the next pen position
};

// A font's glyphs rendered at one pixel size into a one-channel bitmap.
struct FontAtlas {
    int pixelSize = 0; // height from the lowest descender to the highest ascender
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // coverage 0..255, rows top to bottom
    std::unordered_map<char32_t, Glyph> glyphs;
    float ascent = 0.0f;     // pixels above the baseline
    float lineHeight = 0.0f; // baseline to baseline

    // The glyph of a character; '?' for one the font lacks.
    const Glyph& glyph(char32_t c) const;
    // Two bytes a texel: the coverage, and the coverage grown by an outline
    // about two pixels wide (the most of it 1.7 texels around, read between
    // texels), so one look-up draws a glyph over its outline.
    std::vector<uint8_t> withOutline() const;
};

// A TrueType font file, with atlases baked at the sizes asked for. It covers
// Latin-1 and the typographic signs a game's labels use (dashes, quotes,
// ellipsis, euro, arrows, a star, a tick, a play sign).
class Font {
public:
    // Null, with what went wrong in `error`, when the file is missing or not a font.
    static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);

    static constexpr int minPixelSize = 6;
    static constexpr int maxPixelSize = 256;

    // Baked on first use and kept: the reference stays valid for the font's
    // life. Sizes outside minPixelSize..maxPixelSize are taken as the nearest.
    const FontAtlas& atlas(int pixelSize);
    // Extra advance between two characters at that size (negative: closer).
    float kerning(int pixelSize, char32_t left, char32_t right) const;

private:
    Font() = default;
    std::unique_ptr<FontAtlas> bake(int pixelSize) const;

    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

} // namespace gyrix
