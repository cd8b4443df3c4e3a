#include "render/SunView.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace gyrix {
namespace {

TEST(SunView, FrameRunsAlongTheSunAndBack) {
    // Towards the sun over the ground is +u, and across it v stays 0.
    glm::vec2 sunward = glm::normalize(glm::vec2(SunView::toSun.x, SunView::toSun.z));
    glm::vec2 along = SunView::frame(sunward * 3.0f);
    EXPECT_NEAR(along.x, 3.0f, 1e-5f);
    EXPECT_NEAR(along.y, 0.0f, 1e-5f);
    for (glm::vec2 ground : {glm::vec2(1.5f, -2.0f), glm::vec2(-7.0f, 0.25f)}) {
        glm::vec2 back = SunView::fromFrame(SunView::frame(ground));
        EXPECT_NEAR(back.x, ground.x, 1e-5f);
        EXPECT_NEAR(back.y, ground.y, 1e-5f);
    }
}

TEST(SunView, ShadowsFallAwayFromTheSun) {
    // A point on the plane casts itself; the higher a point, the farther
    // from the sun its shadow falls, and never across the sun's direction.
    const glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, -1));
    const std::vector<glm::vec3> foot{{0, 0, 0}}, raised{{0, 1, 0}}, higher{{0, 2, 0}};
    SunView::Box onPlane = SunView::cast(foot, at, 0.0f);
    EXPECT_EQ(onPlane.min, onPlane.max);
    EXPECT_NEAR(onPlane.min.x, SunView::frame({2, -1}).x, 1e-5f);
    float low = SunView::cast(raised, at, 0.0f).min.x, high = SunView::cast(higher, at, 0.0f).min.x;
    EXPECT_LT(low, onPlane.min.x);
    EXPECT_LT(high, low);
    EXPECT_NEAR(SunView::cast(higher, at, 0.0f).min.y, onPlane.min.y, 1e-5f);
    // Cast onto a plane through the point, it stays where it is.
    EXPECT_NEAR(SunView::cast(raised, at, 1.0f).min.x, onPlane.min.x, 1e-5f);
    // The higher point is nearer the sun.
    EXPECT_GT(SunView::cast(higher, at, 0.0f).toward, SunView::cast(raised, at, 0.0f).toward);
}

TEST(SunView, CastersAreTheOthersWhoseBoxesMeetSunwardFirst) {
    auto box = [](float u, float v, float toward) {
        return SunView::Box{{u - 1, v - 1}, {u + 1, v + 1}, toward};
    };
    // 0 receives; 1 and 3 overlap it, 3 nearer, both farther from the sun;
    // 2 only touches its edge; 4 overlaps it but is past the casters (a
    // see-through top); 5 overlaps it, farthest off but nearer the sun.
    const std::vector<SunView::Box> boxes{box(0, 0, 0),     box(1.5f, 0, -1), box(2, 0, -1),
                                          box(0, 0.5f, -1), box(0.2f, 0, -1), box(-1.8f, 0, 1)};
    struct Case {
        size_t receiver, casters, most;
        std::vector<size_t> expected;
    } cases[] = {
        // clang-format off
        {0, 4, 2, {3, 1}},    // nearest first; the one touching its edge casts nothing
        {0, 4, 1, {3}},       // no more than asked
        {0, 6, 3, {5, 4, 3}}, // nearer the sun comes first, however far
        {2, 4, 2, {1}},       // meets 1 only: 0 and 3 only touch or miss
        {4, 4, 2, {0, 3}},    // a see-through top receives from the opaque ones
        {1, 1, 2, {0}},       // never itself
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(SunView::casters(boxes, c.casters, c.receiver, c.most), c.expected)
            << "receiver " << c.receiver << ", casters " << c.casters << ", most " << c.most;
}

} // namespace
} // namespace gyrix
