#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace gyrix {

// The sun as the world's light sees it: the direction towards it, and a
// frame on the ground along its rays (u along the sun's direction over the
// ground, v across it), in which a top's shadow is a narrow box.
struct SunView {
    static const glm::vec3 toSun;

    // A point of the ground (x, z) in the frame, and back.
    static glm::vec2 frame(glm::vec2 ground);
    static glm::vec2 fromFrame(glm::vec2 along);

    // A box of the frame, and how far towards the sun its middle lies.
    struct Box {
        glm::vec2 min, max;
        float toward = 0.0f;
        // Whether the two share more than an edge.
        bool meets(const Box& other) const;
        glm::vec2 centre() const { return (min + max) * 0.5f; }
    };
    // The box that `points`, placed by `model`, cover as the sun sees them:
    // cast along its rays onto the level `plane`.
    static Box cast(std::span<const glm::vec3> points, const glm::mat4& model, float plane);
    // Which of boxes [0, casters) may hold the sun back from the one at
    // `receiver` (those but it whose boxes meet its own), at most `most` of
    // them: first those nearer the sun than it, which are the likelier to,
    // then the others, each nearest first.
    static std::vector<size_t> casters(std::span<const Box> boxes, size_t casters, size_t receiver,
                                       size_t most);
};

} // namespace gyrix
