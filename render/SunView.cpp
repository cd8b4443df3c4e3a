#include "render/SunView.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace gyrix {

namespace {

const glm::vec3 sun = glm::normalize(glm::vec3(0.35f, 0.9f, -0.45f));
const glm::vec2 sunward = glm::normalize(glm::vec2(sun.x, sun.z));

} // namespace

const glm::vec3 SunView::toSun = sun;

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
    Box box{glm::vec2(std::numeric_limits<float>::max()),
            glm::vec2(-std::numeric_limits<float>::max())};
    for (const glm::vec3& point : points) {
        glm::vec3 corner(model * glm::vec4(point, 1.0f));
        glm::vec3 fallsAt = corner - sun * ((corner.y - plane) / sun.y);
        glm::vec2 along = frame(glm::vec2(fallsAt.x, fallsAt.z));
        box.min = glm::min(box.min, along);
        box.max = glm::max(box.max, along);
    }
    return box;
}

std::vector<size_t> SunView::casters(std::span<const Box> boxes, size_t casters, size_t receiver,
                                     size_t most) {
    std::vector<std::pair<float, size_t>> near;
    const Box& own = boxes[receiver];
    for (size_t c = 0; c < std::min(casters, boxes.size()); ++c)
        if (c != receiver && boxes[c].meets(own))
            near.emplace_back(glm::distance(boxes[c].centre(), own.centre()), c);
    std::sort(near.begin(), near.end());
    std::vector<size_t> chosen;
    for (size_t k = 0; k < std::min(most, near.size()); ++k)
        chosen.push_back(near[k].second);
    return chosen;
}

} // namespace gyrix
