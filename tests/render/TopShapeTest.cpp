#include "render/TopShape.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <string>

using namespace gyrix;

namespace {

// The drawn outline's radius at a height within it.
float outlineRadius(float y) {
    for (const TopShape::Band& b : TopShape::bands())
        if (y >= b.low.y && y <= b.high.y)
            return b.low.x + (b.high.x - b.low.x) * (y - b.low.y) / (b.high.y - b.low.y);
    ADD_FAILURE() << "no band at height " << y;
    return 0.0f;
}

} // namespace

// Both outlines are revolved and met band by band: a gap or a step between
// bands shows as a crack in every top, a band that runs down or outside the
// bounds as a part cut off by the rectangle the top is drawn in.
TEST(TopShape, OutlinesAreClosedUnbrokenAndWithinTheBounds) {
    struct Case {
        const char* name;
        std::span<const TopShape::Band> bands;
    };
    for (const Case& c :
         {Case{"drawn", TopShape::bands()}, Case{"caster", TopShape::casterBands()}}) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bands.empty());
        EXPECT_EQ(c.bands.front().low, glm::vec2(0.0f, TopShape::tip));
        EXPECT_EQ(c.bands.back().high, glm::vec2(0.0f, TopShape::knob));
        float widest = 0.0f;
        for (size_t i = 0; i < c.bands.size(); ++i) {
            SCOPED_TRACE("band " + std::to_string(i));
            const TopShape::Band& b = c.bands[i];
            if (i > 0) {
                EXPECT_EQ(b.low, c.bands[i - 1].high);
            }
            EXPECT_GT(b.high.y, b.low.y);
            for (float r : {b.low.x, b.high.x}) {
                EXPECT_GE(r, 0.0f);
                EXPECT_LE(r, TopShape::radius);
                widest = std::max(widest, r);
            }
        }
        EXPECT_EQ(widest, TopShape::radius);
    }
    // Standing taller than it is wide, a top never reads as a disc.
    EXPECT_GT(TopShape::knob - TopShape::tip, 2 * TopShape::radius);
}

// A top's shadows are traced to its caster: were any of it outside the drawn
// top, it would shadow ground and neighbours that the top leaves in the sun.
TEST(TopShape, CasterLiesWithinTheDrawnTop) {
    auto caster = TopShape::casterBands();
    EXPECT_LT(caster.size(), TopShape::bands().size());
    for (const TopShape::Band& b : caster) {
        EXPECT_NEAR(b.low.x, outlineRadius(b.low.y), 1e-6f) << "not a corner at " << b.low.y;
        for (int k = 1; k <= 16; ++k) {
            float share = float(k) / 16.0f;
            float y = b.low.y + (b.high.y - b.low.y) * share;
            float r = b.low.x + (b.high.x - b.low.x) * share;
            EXPECT_LE(r, outlineRadius(y) + 1e-6f) << "outside the top at height " << y;
        }
    }
}

// The accent colour that tells the sides apart goes on the rim band and the
// knob alone, never on the body that shows the level's colour; the stripes
// that show the spin go on the dome.
TEST(TopShape, OnlyTheRimAndKnobTakeTheAccentAndOnlyTheDomeIsStriped) {
    int rim = 0, knob = 0, dome = 0;
    for (const TopShape::Band& b : TopShape::bands()) {
        float middle = (b.low.y + b.high.y) / 2;
        if (b.accent) {
            if (b.low.x == TopShape::radius && b.high.x == TopShape::radius)
                ++rim;
            else if (middle > 0.3f && std::max(b.low.x, b.high.x) <= 0.12f)
                ++knob;
            else
                ADD_FAILURE() << "accent on the band from height " << b.low.y;
        }
        if (b.striped) {
            EXPECT_FALSE(b.accent);
            EXPECT_GT(middle, 0.0f) << "stripes below the rim";
            EXPECT_LT(std::max(b.low.x, b.high.x), TopShape::radius);
            ++dome;
        }
    }
    EXPECT_GT(rim, 0);
    EXPECT_GT(knob, 0);
    EXPECT_GT(dome, 0);
}
