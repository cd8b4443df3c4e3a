/*
 * Checks withOutline, which turns one coverage byte per texel into two channels: the glyph
 * unchanged in channel 0 and a grown outline in channel 1. Both tests light a single texel with
 * `dot` and read the result through `at`.
 */
#include "render/Font.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// A blank atlas with one fully covered texel.
FontAtlas dot(int width, int height, int x, int y) {
    FontAtlas atlas;
    atlas.width = width;
    atlas.height = height;
    atlas.pixels.assign(size_t(width) * size_t(height), 0);
    atlas.pixels[size_t(y) * size_t(width) + size_t(x)] = 255;
    return atlas;
}

uint8_t at(const std::vector<uint8_t>& texels, const FontAtlas& atlas, int x, int y, int channel) {
    // Channels are interleaved row by row: in a 9-wide atlas, channel 1 of (4,4) is byte (4 * 9 +
    // 4) * 2 + 1 = 81.
    return texels[(size_t(y) * size_t(atlas.width) + size_t(x)) * 2 + size_t(channel)];
}

} // namespace

TEST(FontAtlasOutline, KeepsTheGlyphAndGrowsItByAboutTwoTexels) {
    FontAtlas atlas = dot(9, 9, 4, 4);
    std::vector<uint8_t> texels = atlas.withOutline();
    ASSERT_EQ(texels.size(), atlas.pixels.size() * 2);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(at(texels, atlas, x, y, 0), atlas.pixels[size_t(y) * 9 + size_t(x)])
                << "the glyph changed at " << x << "," << y;
            // The larger of the two distances makes the outline a 5 x 5 square: (6,6) is inside,
            // (7,4) is not.
            int reach = std::max(std::abs(x - 4), std::abs(y - 4));
            if (reach <= 2)
                EXPECT_GT(at(texels, atlas, x, y, 1), 0) << "no outline at " << x << "," << y;
            else
                EXPECT_EQ(at(texels, atlas, x, y, 1), 0) << "outline too wide at " << x << "," << y;
        }
    EXPECT_EQ(at(texels, atlas, 4, 4, 1), 255) << "the glyph itself is inside its outline";
}

TEST(FontAtlasOutline, AGlyphAtTheAtlasCornerStaysInside) {
    // The edge texels are read as repeated, never past the atlas.
    FontAtlas atlas = dot(3, 2, 2, 1);
    std::vector<uint8_t> texels = atlas.withOutline();
    EXPECT_EQ(at(texels, atlas, 2, 1, 1), 255);
    // (0,0) lies two texels left of the lit one and one above, so still within reach.
    EXPECT_GT(at(texels, atlas, 0, 0, 1), 0);
}
