/*
 * Turns UTF-8 text into glyph quads grouped in lines. make() decodes the text, splits it into
 * paragraphs and words, and moves a pen along, starting a new line when the next word would pass
 * the width. fit() repeats this at falling sizes until the result fits its box. A layout points at
 * the font's atlas without owning it.
 */
#include "render/TextLayout.h"

#include <algorithm>

namespace gyrix {

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = byte(i);
        // The lead byte's high bits tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, a
        // stray 0x80 gives -1.
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        bool ok = extra >= 0 && i + size_t(extra) < utf8.size();
        // Keeps the lead's payload bits: for 0xC3 0xA9 the mask is 0x1F, leaving 3, and the loop
        // makes that 3 << 6 | 0x29 = 0xE9.
        char32_t c = ok ? char32_t(lead & (extra ? 0x7F >> (extra + 1) : 0x7F)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char next = byte(i + size_t(k));
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // After a malformed sequence only the lead is skipped, so a valid character right behind
        // it is still read.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

float TextLayout::width() const {
    float w = 0;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return w;
}

float TextLayout::height() const {
    if (!atlas || lines.empty()) return 0;
    // Three lines with a line height of 20 and a pixel size of 16 take 2 * 20 + 16 = 56.
    return atlas->lineHeight * float(lines.size() - 1) + float(atlas->pixelSize);
}

namespace {

// Keeps empty parts, so blank lines and repeated spaces survive, and empty text still gives one
// line. The parts are views into `text`, which must outlive them.
std::vector<std::u32string_view> split(std::u32string_view text, char32_t separator) {
    std::vector<std::u32string_view> parts;
    for (size_t at = 0;;) {
        size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end == text.npos ? text.npos : end - at));
        if (end == text.npos) return parts;
        at = end + 1;
    }
}

} // namespace

TextLayout TextLayout::make(Font& font, std::string_view utf8, int pixelSize, float maxWidth) {
    TextLayout layout;
    layout.atlas = &font.atlas(pixelSize);
    const FontAtlas& atlas = *layout.atlas;
    const int size = atlas.pixelSize;
    const float space = atlas.glyph(U' ').advance;
    auto widthOf = [&](std::u32string_view word) {
        float w = 0;
        for (size_t k = 0; k < word.size(); ++k)
            w += atlas.glyph(word[k]).advance + (k ? font.kerning(size, word[k - 1], word[k]) : 0);
        return w;
    };

    std::u32string text = decodeUtf8(utf8);
    for (std::u32string_view paragraph : split(text, U'\n')) {
        Line line{0.0f, layout.glyphs.size(), 0};
        float pen = 0;
        bool hasWord = false;
        auto words = split(paragraph, U' ');
        for (size_t w = 0; w < words.size(); ++w) {
            std::u32string_view word = words[w];
            float before = w > 0 ? space : 0.0f;
            // With the pen at 80, a space of 5 and a word of 30, a limit of 100 is passed at 115,
            // so the word starts the next line. Without hasWord, an overlong first word would
            // leave an empty line before it.
            if (hasWord && !word.empty() && maxWidth > 0 &&
                pen + before + widthOf(word) > maxWidth) {
                // Break here; the space at the break belongs to neither line.
                line.count = layout.glyphs.size() - line.first;
                layout.lines.push_back(line);
                line = Line{0.0f, layout.glyphs.size(), 0};
                pen = 0;
                hasWord = false;
            } else {
                pen += before;
            }
            for (size_t k = 0; k < word.size(); ++k) {
                if (k) pen += font.kerning(size, word[k - 1], word[k]);
                const Glyph& g = atlas.glyph(word[k]);
                glm::vec2 at(pen, 0.0f);
                layout.glyphs.push_back({g.min + at, g.max + at, g.uvMin, g.uvMax});
                pen += g.advance;
            }
            // Taken only after a word, so trailing spaces do not widen the line.
            if (!word.empty()) {
                line.width = pen;
                hasWord = true;
            }
        }
        line.count = layout.glyphs.size() - line.first;
        layout.lines.push_back(line);
    }
    return layout;
}

TextLayout TextLayout::fit(Font& font, std::string_view utf8, int pixelSize, glm::vec2 box,
                           int minPixelSize) {
    // Each size is wrapped anew and may overshoot the box by half a pixel; the smallest is
    // returned unchecked.
    for (int size = pixelSize; size > minPixelSize; --size) {
        TextLayout layout = make(font, utf8, size, box.x);
        if (layout.width() <= box.x + 0.5f && layout.height() <= box.y + 0.5f) return layout;
    }
    return make(font, utf8, minPixelSize, box.x);
}

} // namespace gyrix
