/*
 * Checks the way from UTF-8 bytes to lines of glyphs: decoding, breaking at newlines and at a
 * width, and shrinking until the text fits a box. The layout tests measure with a real font loaded
 * in SetUp, and take the chosen size back from the layout's atlas. The rest covers characters the
 * font lacks and files that are no font.
 */
#include "render/TextLayout.h"

#include "render/Font.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Layout : ::testing::Test {
    std::unique_ptr<Font> font;
    void SetUp() override {
        std::string error;
        font = Font::load(fontFile, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests use `*font`
        // without a check.
        ASSERT_TRUE(font) << error;
    }
    size_t glyphsIn(const TextLayout& t) const { return t.glyphs.size(); }
};

} // namespace

TEST(Utf8, DecodesEachCharacterAndReplacesMalformedBytes) {
    struct Case {
        const char* text;
        std::u32string expected;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\xAC5"
    // would be read as one escape. Malformed input is replaced byte by byte: the cut-short pair
    // gives two marks, while the '(' after a lone lead byte is kept.
    const Case cases[] = {
        {"Lvl.1", U"Lvl.1"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"}, // two-byte
        {"\xE2\x82\xAC"
         "5",
         U"\u20AC5"},                        // three-byte euro sign
        {"\xF0\x9F\x8E\xAF", U"\U0001F3AF"}, // four-byte
        {"a\xFF"
         "b",
         U"a\uFFFDb"},                 // not a lead byte
        {"\xE2\x82", U"\uFFFD\uFFFD"}, // cut short
        {"\xC3(", U"\uFFFD("},         // continuation missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
}

TEST_F(Layout, WrapsBetweenWordsWithinTheWidth) {
    TextLayout one = TextLayout::make(*font, "STOP THE POINTER TO MULTIPLY", 26);
    ASSERT_EQ(one.lines.size(), 1u);
    // At 60% of its full width the text cannot stay on one line, but two are enough.
    float max = one.width() * 0.6f;
    TextLayout wrapped = TextLayout::make(*font, "STOP THE POINTER TO MULTIPLY", 26, max);
    EXPECT_EQ(wrapped.lines.size(), 2u);
    for (const auto& line : wrapped.lines)
        EXPECT_LE(line.width, max);
    EXPECT_EQ(glyphsIn(wrapped), glyphsIn(one)); // spaces draw nothing; every letter stays
    // The height is one line step for each line after the first, plus one pixel size: here one
    // step.
    EXPECT_FLOAT_EQ(wrapped.height(), wrapped.atlas->lineHeight + float(wrapped.atlas->pixelSize));
}

TEST_F(Layout, BreaksAtNewlinesAndKeepsEmptyLines) {
    TextLayout t = TextLayout::make(*font, "+75K\n\nWIN", 30);
    ASSERT_EQ(t.lines.size(), 3u);
    // Newlines belong to no line: the nine characters give 4, 0 and 3 glyphs.
    EXPECT_EQ(t.lines[0].count, 4u);
    EXPECT_EQ(t.lines[1].count, 0u);
    EXPECT_EQ(t.lines[2].count, 3u);
}

TEST_F(Layout, AWordLongerThanTheWidthKeepsItsOwnLine) {
    TextLayout t = TextLayout::make(*font, "GO UNBELIEVABLE GO", 30, 60);
    ASSERT_EQ(t.lines.size(), 3u);
    // Words are not split, so a line may be wider than the width asked for.
    EXPECT_GT(t.lines[1].width, 60.0f);
}

TEST_F(Layout, FitShrinksTheTextUntilItFitsTheBox) {
    glm::vec2 box(200, 60);
    TextLayout t = TextLayout::fit(*font, "NEW GYRIX UNLOCKED!", 40, box, 12);
    EXPECT_LT(t.atlas->pixelSize, 40);
    EXPECT_LE(t.width(), box.x + 0.5f);
    EXPECT_LE(t.height(), box.y + 0.5f);
    // One size up would not have fitted.
    TextLayout bigger =
        TextLayout::make(*font, "NEW GYRIX UNLOCKED!", t.atlas->pixelSize + 1, box.x);
    // Overflow in either direction is enough to show that `fit` took the largest size that fits.
    EXPECT_TRUE(bigger.width() > box.x + 0.5f || bigger.height() > box.y + 0.5f);

    // Text that already fits keeps its size, and the smallest size wins over the box: "SETTINGS"
    // stays at 12 in a box only 10 wide.
    TextLayout asIs = TextLayout::fit(*font, "40K", 36, {190, 56}, 12);
    EXPECT_EQ(asIs.atlas->pixelSize, 36);
    TextLayout smallest = TextLayout::fit(*font, "SETTINGS", 44, {10, 10}, 12);
    EXPECT_EQ(smallest.atlas->pixelSize, 12);
}

TEST_F(Layout, CharactersTheFontLacksShowAsAQuestionMark) {
    const FontAtlas& atlas = font->atlas(24);
    EXPECT_EQ(atlas.glyph(U'\u6F22').advance, atlas.glyph(U'?').advance);
    EXPECT_NE(atlas.glyph(U'\u20AC').advance, 0.0f); // covered signs have their own
    EXPECT_EQ(&font->atlas(24), &atlas);             // baked once
}

TEST(Font, ReportsFilesItCannotUse) {
    std::string error;
    EXPECT_FALSE(Font::load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("cannot open the font file /nonexistent/font.ttf"), std::string::npos);
    auto notAFont = std::filesystem::temp_directory_path() / "gyrix-not-a-font.ttf";
    // The stream is a temporary, so the file is written and closed before Font::load opens it.
    std::ofstream(notAFont) << "plain text, no tables";
    EXPECT_FALSE(Font::load(notAFont, error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos) << error;
    std::filesystem::remove(notAFont);
}
