/*
 * Reads a TrueType file with stb_truetype and rasterises its characters into one square atlas per
 * pixel size, on first request. load() keeps the file's bytes for later baking, atlas() bakes or
 * returns the stored atlas, and text layout can look up glyph boxes and kerning from there.
 * withOutline() derives a two-channel image from a baked atlas, the glyphs beside a thickened
 * copy, which the canvas uploads as its texture.
 */
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace gyrix {

namespace {

// Printable ASCII and the upper half of Latin-1, leaving out the control codes 127 to 159, then
// some punctuation, arrows and symbols.
std::vector<int> coveredCharacters() {
    std::vector<int> out;
    for (int c = 32; c < 127; ++c)
        out.push_back(c);
    for (int c = 160; c < 256; ++c)
        out.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                  0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x25B6})
        out.push_back(c);
    return out;
}

} // namespace

// The fallback throws if '?' is absent too. Baked atlases have it, because load() refuses fonts
// without it and it is among the covered characters.
const Glyph& FontAtlas::glyph(char32_t c) const {
    auto it = glyphs.find(c);
    return it != glyphs.end() ? it->second : glyphs.at(U'?');
}

// The second byte of each texel is the largest of its own value and eight samples on a circle of
// radius 1.7 around it, which thickens the glyph evenly in all directions.
std::vector<uint8_t> FontAtlas::withOutline() const {
    const FontAtlas& atlas = *this;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, atlas.width - 1);
        y = std::clamp(y, 0, atlas.height - 1);
        return float(atlas.pixels[size_t(y) * size_t(atlas.width) + size_t(x)]);
    };
    // Bilinear sample: x = 3.25 takes three quarters of column 3 and a quarter of column 4.
    auto between = [&](float x, float y) {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - float(x0), fy = y - float(y0);
        float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy;
    };
    glm::vec2 around[8];
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * std::numbers::pi_v<float> / 4;
        around[i] = 1.7f * glm::vec2(std::cos(a), std::sin(a));
    }
    // Most of an atlas is empty: a texel with nothing within two texels
    // (all the samples read) stays empty, and is left so without them.
    const int w = atlas.width, h = atlas.height;
    // Largest value within two steps along a line. Run over rows (step 1) and then over columns
    // (step w), it covers a 5 by 5 square, enough for samples 1.7 away, whose interpolation reads
    // up to two texels off.
    auto spread = [](const std::vector<uint8_t>& from, int count, int stride, int lines, int step) {
        std::vector<uint8_t> to(from.size(), 0);
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < count; ++i) {
                uint8_t most = 0;
                for (int k = std::max(0, i - 2); k <= std::min(count - 1, i + 2); ++k)
                    most = std::max(most, from[size_t(line) * size_t(stride) + size_t(k * step)]);
                to[size_t(line) * size_t(stride) + size_t(i * step)] = most;
            }
        return to;
    };
    std::vector<uint8_t> near = spread(spread(atlas.pixels, w, w, h, 1), h, 1, w, w);
    std::vector<uint8_t> out(atlas.pixels.size() * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!near[size_t(y) * size_t(w) + size_t(x)]) continue;
            float grown = at(x, y);
            for (glm::vec2 d : around)
                grown = std::max(grown, between(float(x) + d.x, float(y) + d.y));
            size_t texel = size_t(y) * size_t(atlas.width) + size_t(x);
            out[texel * 2] = atlas.pixels[texel];
            out[texel * 2 + 1] = uint8_t(std::lround(grown));
        }
    return out;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the font file " + file.string();
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font);
    // stb_truetype's info_ points into these bytes instead of copying them, so data_ must stay
    // unchanged as long as the font is used.
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (font->data_.empty() || offset < 0 ||
        !stbtt_InitFont(&font->info_, font->data_.data(), offset)) {
        error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    // Glyph index 0 means the font lacks the character.
    if (stbtt_FindGlyphIndex(&font->info_, '?') == 0) {
        error = file.string() + " has no '?' to stand for missing characters";
        return nullptr;
    }
    return font;
}

const FontAtlas& Font::atlas(int pixelSize) {
    // Clamping before the lookup makes all sizes beyond a limit share one atlas.
    pixelSize = std::clamp(pixelSize, minPixelSize, maxPixelSize);
    auto& slot = atlases_[pixelSize];
    if (!slot) slot = bake(pixelSize);
    return *slot;
}

// The size is used unclamped, unlike in atlas(), so pass the atlas's own pixelSize to match its
// glyphs. Kerning comes in font units and is scaled to pixels.
float Font::kerning(int pixelSize, char32_t left, char32_t right) const {
    float scale = stbtt_ScaleForPixelHeight(&info_, float(pixelSize));
    return scale * float(stbtt_GetCodepointKernAdvance(&info_, int(left), int(right)));
}

std::unique_ptr<FontAtlas> Font::bake(int pixelSize) const {
    std::vector<int> wanted;
    // Characters the font lacks are left out, so glyph() shows '?' for them. The space is kept
    // regardless, for its advance.
    for (int c : coveredCharacters())
        if (stbtt_FindGlyphIndex(&info_, c) != 0 || c == ' ') wanted.push_back(c);

    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    std::vector<stbtt_packedchar> packed(wanted.size());
    // Start from a square that holds the glyphs at a typical fill, and grow
    // until they fit.
    int side = 128;
    // 200 glyphs at 32 pixels need 204800 texels: 128 and 256 squared are too few, 512 squared
    // (262144) is the start.
    while (side * side < int(wanted.size()) * pixelSize * pixelSize)
        side *= 2;
    for (;; side *= 2) {
        atlas->width = atlas->height = side;
        // Cleared on each try, since a failed packing may have drawn some glyphs.
        atlas->pixels.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context context;
        // The 3 texels of padding leave room for the 2 pixels an outlined quad grows by, plus the
        // neighbour that linear filtering reads.
        if (!stbtt_PackBegin(&context, atlas->pixels.data(), side, side, 0, 3, nullptr)) continue;
        stbtt_pack_range range{};
        range.font_size = float(pixelSize);
        range.array_of_unicode_codepoints = wanted.data();
        range.num_chars = int(wanted.size());
        range.chardata_for_range = packed.data();
        int ok = stbtt_PackFontRanges(&context, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&context);
        if (ok) break;
    }

    float inv = 1.0f / float(side);
    for (size_t i = 0; i < wanted.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // stb_truetype measures y downward from the baseline and the atlas upward, so the signs
        // flip and the ends swap: yoff -20 and yoff2 5 become min y -5 and max y 20.
        atlas->glyphs[char32_t(wanted[i])] = Glyph{{p.xoff, -p.yoff2},
                                                   {p.xoff2, -p.yoff},
                                                   {p.x0 * inv, p.y0 * inv},
                                                   {p.x1 * inv, p.y1 * inv},
                                                   p.xadvance};
    }
    float scale = stbtt_ScaleForPixelHeight(&info_, float(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &lineGap);
    atlas->ascent = float(ascent) * scale;
    // descent is negative, so subtracting it adds. Ascent 1900, descent -500 and no gap at 24
    // pixels give a scale of 0.01 and a line height of 24.
    atlas->lineHeight = float(ascent - descent + lineGap) * scale;
    return atlas;
}

} // namespace gyrix
