#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace gyrix {

// One corner of a triangle. A shade tints the drawn colour: the renderer mixes
// the object's colour towards shade.rgb by shade.a (0: the colour as given),
// which is how one mesh carries a top's metal tip, its rim and its stripes.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal; // unit length, pointing out of the surface
    glm::vec4 shade{0.0f};
    float accent = 0.0f; // 1 where an accent colour, when given, replaces the colour (a top's rim)
};

// Triangles whose corners, taken in order, turn so that the cross product of
// (b - a) and (c - a) points out of the surface.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle

    // Adds a corner; triangles name it by the index returned. Triangles that
    // share a corner share its index, so a renderer shades it once.
    uint32_t addVertex(const MeshVertex& v);
    // Adds a triangle of corners added before, ordering them by the outward
    // normals they carry; one without area (at a pole or a tip) is left out.
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    void addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d); // corners in order around it
    // A quad with corners of its own.
    void addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
                 const MeshVertex& d);

    // The built-in shapes MeshRenderer names, each about one unit across and
    // centred on the origin (the top stands on its tip instead); nothing for
    // a name that is not one of them.
    static std::optional<Mesh> builtIn(std::string_view name);
    static Mesh box();
    static Mesh plane();
    static Mesh cylinder(int segments = 40);
    static Mesh sphere(int segments = 24, int rings = 12);
    // A spinning top, axis along y, 1 across: a metal tip at y = -0.45 (where
    // a unit meets the ground), a cone body widening to a rim of radius 0.5
    // (accent coloured), a striped dome and a knob (accent coloured) ending
    // at y = 0.72. The stripes show it turning.
    static Mesh top(int segments = 24);
    // A coarser top for the shadow map: each of its corners is a corner of
    // top(), so it lies within the top drawn.
    static Mesh topCaster();
    // A flat ring facing +y at y = 0, outer radius 0.5, inner `inner` times that.
    static Mesh ring(float inner, int segments = 24);
};

} // namespace gyrix
