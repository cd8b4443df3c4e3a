/*
 * Reduces shadow casting to overlaps of flat boxes. cast() slides points down the sun's rays onto
 * a level and bounds them in the sun's ground frame; casters() then compares such boxes, which
 * must share one plane for their overlaps to mean anything.
 */
#include "render/SunView.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace gyrix {

namespace {

const glm::vec3 sun = glm::normalize(glm::vec3(0.35f, 0.9f, -0.45f));
const glm::vec2 sunward = glm::normalize(glm::vec2(sun.x, sun.z));

} // namespace

const glm::vec3 SunView::toSun = sun;

// A rotation, as `sunward` has length 1, so distances are kept and fromFrame() undoes it.
glm::vec2 SunView::frame(glm::vec2 ground) {
    return {glm::dot(ground, sunward), sunward.x * ground.y - sunward.y * ground.x};
}

glm::vec2 SunView::fromFrame(glm::vec2 along) {
    return sunward * along.x + glm::vec2(-sunward.y, sunward.x) * along.y;
}

bool SunView::Box::meets(const Box& other) const {
    return glm::all(glm::lessThan(min, other.max)) && glm::all(glm::lessThan(other.min, max));
}

SunView::Box SunView::cast(std::span<const glm::vec3> points, const glm::mat4& model, float plane) {
    // Starts inside out so that the first point sets both corners; with no points it stays so and
    // meets nothing.
    Box box{glm::vec2(std::numeric_limits<float>::max()),
            glm::vec2(-std::numeric_limits<float>::max())};
    float nearest = std::numeric_limits<float>::max(), farthest = -nearest;
    for (const glm::vec3& point : points) {
        glm::vec3 corner(model * glm::vec4(point, 1.0f));
        // Follows the ray down to the plane: a corner 0.9 above it lands 0.35 lower in x and 0.45
        // higher in z.
        glm::vec3 fallsAt = corner - sun * ((corner.y - plane) / sun.y);
        glm::vec2 along = frame(glm::vec2(fallsAt.x, fallsAt.z));
        box.min = glm::min(box.min, along);
        box.max = glm::max(box.max, along);
        nearest = std::min(nearest, glm::dot(corner, sun));
        farthest = std::max(farthest, glm::dot(corner, sun));
    }
    box.toward = (nearest + farthest) * 0.5f;
    return box;
}

std::vector<size_t> SunView::casters(std::span<const Box> boxes, size_t casters, size_t receiver,
                                     size_t most) {
    // Nearer the sun than the receiver (0) or not (1), how far, which.
    std::vector<std::tuple<int, float, size_t>> near;
    const Box& own = boxes[receiver];
    for (size_t c = 0; c < std::min(casters, boxes.size()); ++c)
        if (c != receiver && boxes[c].meets(own))
            near.emplace_back(boxes[c].toward > own.toward ? 0 : 1,
                              glm::distance(boxes[c].centre(), own.centre()), c);
    // Tuples compare left to right, so a box nearer the sun at distance 5 precedes one that is not
    // at 0.5; the index settles ties.
    std::sort(near.begin(), near.end());
    std::vector<size_t> chosen;
    for (size_t k = 0; k < std::min(most, near.size()); ++k)
        chosen.push_back(std::get<2>(near[k]));
    return chosen;
}

} // namespace gyrix
