#include "render/TopShape.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace gyrix;

// The outline is revolved and met band by band: a gap or a step between
// bands shows as a crack in every top, a band that runs down or outside the
// bounds as a part cut off by the rectangle the top is drawn in.
TEST(TopShape, OutlineIsClosedUnbrokenAndWithinItsBounds) {
    auto bands = TopShape::bands();
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().low, glm::vec2(0.0f, TopShape::tip));
    EXPECT_EQ(bands.back().high, glm::vec2(0.0f, TopShape::knob));
    float widest = 0.0f;
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE("band " + std::to_string(i));
        const TopShape::Band& b = bands[i];
        if (i > 0) {
            EXPECT_EQ(b.low, bands[i - 1].high);
        }
        EXPECT_GT(b.high.y, b.low.y);
        for (float r : {b.low.x, b.high.x}) {
            EXPECT_GE(r, 0.0f);
            EXPECT_LE(r, TopShape::radius);
            widest = std::max(widest, r);
        }
    }
    EXPECT_EQ(widest, TopShape::radius);
    // Standing taller than it is wide, a top never reads as a disc.
    EXPECT_GT(TopShape::knob - TopShape::tip, 2 * TopShape::radius);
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
