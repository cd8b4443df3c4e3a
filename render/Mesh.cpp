/*
 * Builds the box, plane, cylinder and sphere as indexed triangles. Each generator first adds
 * corners with outward normals, then joins them by index. The winding is settled in one place,
 * from those normals, so a generator may list a quad's corners in either direction round it, but a
 * wrong normal turns its triangles inside out.
 */
#include "render/Mesh.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace gyrix {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

} // namespace

uint32_t Mesh::addVertex(const MeshVertex& v) {
    vertices.push_back(v);
    return uint32_t(vertices.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex &pa = vertices[a], &pb = vertices[b], &pc = vertices[c];
    // The cross product is twice the triangle's area long and points to the side from which a, b,
    // c run anticlockwise.
    glm::vec3 face = glm::cross(pb.position - pa.position, pc.position - pa.position);
    if (glm::length(face) <= 1e-7f) return;
    // Summing the three normals gives the outward side even where they differ, as on a sphere.
    // Swapping two corners reverses the face.
    if (glm::dot(face, pa.normal + pb.normal + pc.normal) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The quad is cut along a-c. At a sphere's pole two corners coincide, and only the half
    // without area is dropped.
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void Mesh::addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
                   const MeshVertex& d) {
    uint32_t first = addVertex(a);
    addVertex(b);
    addVertex(c);
    addVertex(d);
    addQuad(first, first + 1, first + 2, first + 3);
}

std::optional<Mesh> Mesh::builtIn(std::string_view name) {
    if (name == "box") return box();
    if (name == "plane") return plane();
    if (name == "cylinder") return cylinder();
    if (name == "sphere") return sphere();
    return std::nullopt;
}

Mesh Mesh::box() {
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // For axis 0 and sign 1, n is (1, 0, 0) and the corners are (0.5, ±0.5, ±0.5). Faces
            // share no corners, since each needs its own normal to keep the edges sharp.
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            glm::vec3 c = n * 0.5f;
            mesh.addQuad({c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n});
        }
    return mesh;
}

Mesh Mesh::plane() {
    Mesh mesh;
    glm::vec3 n(0, 1, 0);
    mesh.addQuad({{-0.5f, 0, -0.5f}, n}, {{0.5f, 0, -0.5f}, n}, {{0.5f, 0, 0.5f}, n},
                 {{-0.5f, 0, 0.5f}, n});
    return mesh;
}

Mesh Mesh::cylinder(int segments) {
    // The side's corners are shared round it; each end has its own, facing
    // along the axis.
    Mesh mesh;
    for (int s = 0; s < segments; ++s) {
        float a = 2 * pi * float(s) / float(segments);
        glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
        mesh.addVertex({out * 0.5f + glm::vec3(0, -0.5f, 0), out});
        mesh.addVertex({out * 0.5f + glm::vec3(0, 0.5f, 0), out});
    }
    // Even indices are the lower rim, odd ones the upper. The remainder closes the side: with 40
    // segments, low(40) is corner 0 again.
    auto low = [&](int s) { return uint32_t(2 * (s % segments)); };
    for (int s = 0; s < segments; ++s)
        mesh.addQuad(low(s), low(s + 1), low(s + 1) + 1, low(s) + 1);
    for (float y : {-0.5f, 0.5f}) {
        glm::vec3 n(0, y * 2, 0);
        // The rim corners follow the centre directly, so corner s is centre + 1 + s.
        uint32_t centre = mesh.addVertex({{0, y, 0}, n});
        for (int s = 0; s < segments; ++s) {
            float a = 2 * pi * float(s) / float(segments);
            mesh.addVertex({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
        }
        for (int s = 0; s < segments; ++s)
            mesh.addTriangle(centre, centre + 1 + uint32_t(s),
                             centre + 1 + uint32_t((s + 1) % segments));
    }
    return mesh;
}

Mesh Mesh::sphere(int segments, int rings) {
    // Corners on a grid of longitudes and latitudes, each shared by the
    // quads around it.
    Mesh mesh;
    // Row 0 is the pole at the bottom and row `rings` the one at the top, each holding `segments`
    // corners in one place. With the defaults that makes 312 corners and 528 triangles, 48 having
    // been dropped at the poles.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            float polar = pi * float(r) / float(rings);
            float a = 2 * pi * float(s) / float(segments);
            glm::vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar),
                        std::sin(polar) * std::sin(a));
            mesh.addVertex({n * 0.5f, n});
        }
    auto at = [&](int s, int r) { return uint32_t(r * segments + s % segments); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            mesh.addQuad(at(s, r), at(s + 1, r), at(s + 1, r + 1), at(s, r + 1));
    return mesh;
}

} // namespace gyrix
