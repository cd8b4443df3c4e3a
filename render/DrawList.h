#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace gyrix {

// What one frame draws of the world, as the GL passes take it: laid out,
// sorted and in the layout of their vertex buffers, with no GL in it. The
// SceneGatherer fills it from the world; the SceneRenderer draws it.
struct DrawList {
    // The shapes drawn as meshes, in the order their batches go, and the top.
    enum class Shape { Box, Plane, Cylinder, Sphere, Top };
    static constexpr std::array<const char*, 4> meshNames{"box", "plane", "cylinder", "sphere"};
    // Flat faces only: shaded per corner.
    static constexpr bool flat(Shape shape) { return shape == Shape::Box || shape == Shape::Plane; }

    // What one drawn copy of a mesh needs, in the layout of the instance
    // attributes of the world's shaders.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        float emission;
    };
    // Copies of one mesh drawn in one go, or of tops.
    struct Batch {
        Shape shape;
        bool mirrored;       // a mirroring placement turns its triangles the other way
        size_t first, count; // in instances, or for tops in tops (of topCorners)
    };
    // A corner of the octagon a top is drawn in.
    static constexpr size_t casterSlots = 2;
    struct TopCorner {
        glm::vec2 corner;     // in normalised device coordinates
        glm::vec4 toLocal[3]; // the rows of the world-to-top transform
        glm::vec4 color, accent;
        float emission;
        glm::vec4 casters[3 * casterSlots]; // the rows of the tops that may shadow it
    };
    // A top's octagon is six triangles.
    static constexpr size_t cornersPerTop = 18;
    // A corner of the ring of a side's colour under a top.
    struct RingCorner {
        glm::vec3 position;
        glm::vec2 across; // -1 to 1 across the ring's square
        glm::vec4 color;
    };
    // A corner of a patch of ground where a top's shadow can fall.
    struct ShadeCorner {
        glm::vec4 place;      // a point of the ground, and how far above it the patch lies
        glm::vec4 toLocal[3]; // of the patch's top
    };
    // A world image: a card square to the camera.
    struct Card {
        glm::mat4 model; // on its object, facing the camera
        glm::vec2 half;
        glm::vec4 color;
        float radius, fill;
    };
    // One speck of a particle burst, facing the camera.
    struct Speck {
        glm::mat4 model;
        float radius;
        glm::vec4 color;
    };
    // A world text, facing the screen.
    struct Label {
        glm::vec2 centre; // on the screen, pixels up from its bottom
        float pop;        // its scale about the centre, while it pops in
        std::string text;
        int pixelSize;
        glm::vec4 color;
    };

    bool camera = false; // there is a main camera, and so a world to draw
    glm::mat4 viewProjection{1.0f}, inverseViewProjection{1.0f};
    glm::vec3 eye{0.0f};
    std::vector<Instance> instances;
    // The opaque meshes by shape, then see-through meshes and tops back to
    // front, one batch each.
    std::vector<Batch> opaque, clear;
    // The opaque tops first (opaqueTops of them), then the see-through ones.
    std::vector<TopCorner> topCorners;
    size_t opaqueTops = 0;
    std::vector<RingCorner> ringCorners;
    // Highest ground first, each patch a little lower than the one before.
    std::vector<ShadeCorner> shadeCorners;
    // Back to front.
    std::vector<Card> cards;
    std::vector<Speck> specks;
    std::vector<Label> labels;
};

} // namespace gyrix
