#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace gyrix {

// One corner of a triangle.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal; // unit length, pointing out of the surface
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

    // The built-in shapes MeshRenderer names, each one unit across and
    // centred on the origin; nothing for any other name, and for "top",
    // which is no mesh (TopShape).
    static std::optional<Mesh> builtIn(std::string_view name);
    static Mesh box();
    static Mesh plane();
    static Mesh cylinder(int segments = 40);
    static Mesh sphere(int segments = 24, int rings = 12);
};

} // namespace gyrix
