#include "render/Mesh.h"

#include <cmath>
#include <numbers>

namespace gyrix {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A point of a top's outline: distance from the axis and height, with the
// shade of the band from this point up to the next.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec4 shade;
    bool striped = false; // alternate sectors of the band darken
    bool accent = false;  // the band takes the accent colour
};

const glm::vec4 metal{0.55f, 0.57f, 0.62f, 0.9f};
const glm::vec4 rim{1.0f, 1.0f, 1.0f, 0.35f};
const glm::vec4 plain{0.0f};
const glm::vec4 stripe{0.05f, 0.05f, 0.08f, 0.45f};

// Revolves an outline about the y axis, each band with its own normal so the
// outline's corners stay sharp.
void revolve(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    constexpr int stripes = 6;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& lo = profile[i];
        const ProfilePoint& hi = profile[i + 1];
        glm::vec2 along(hi.radius - lo.radius, hi.y - lo.y);
        if (glm::length(along) < 1e-6f) continue;
        glm::vec2 out = glm::normalize(glm::vec2(along.y, -along.x)); // (radial, vertical)
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * pi * float(s) / float(segments);
            float a1 = 2 * pi * float(s + 1) / float(segments);
            glm::vec4 shade = lo.shade;
            if (lo.striped && (s * stripes / segments) % 2 == 1) shade = stripe;
            auto corner = [&](const ProfilePoint& p, float a) {
                glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
                return MeshVertex{dir * p.radius + glm::vec3(0, p.y, 0),
                                  glm::normalize(dir * out.x + glm::vec3(0, out.y, 0)), shade,
                                  lo.accent ? 1.0f : 0.0f};
            };
            mesh.addQuad(corner(lo, a0), corner(lo, a1), corner(hi, a1), corner(hi, a0));
        }
    }
}

} // namespace

namespace {

// Whether corners a, b, c turn the wrong way for the outward normals they carry.
bool turnsInward(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    return glm::dot(face, a.normal + b.normal + c.normal) < 0;
}

} // namespace

void Mesh::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    bool flip = turnsInward(a, b, c);
    auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, flip ? c : b, flip ? b : c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
                   const MeshVertex& d) {
    // Four corners shared by the two triangles; a quad whose first half is
    // degenerate (at a pole or a tip) takes its turn from the second.
    bool flip = glm::length(glm::cross(b.position - a.position, c.position - a.position)) > 1e-9f
                    ? turnsInward(a, b, c)
                    : turnsInward(a, c, d);
    auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    if (flip)
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::optional<Mesh> Mesh::builtIn(std::string_view name) {
    if (name == "box") return box();
    if (name == "plane") return plane();
    if (name == "cylinder") return cylinder();
    if (name == "sphere") return sphere();
    if (name == "top") return top();
    return std::nullopt;
}

Mesh Mesh::box() {
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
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
    Mesh mesh;
    revolve(mesh, {{0.5f, -0.5f, plain}, {0.5f, 0.5f, plain}}, segments);
    for (float y : {-0.5f, 0.5f}) {
        glm::vec3 n(0, y * 2, 0);
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * pi * float(s) / float(segments);
            float a1 = 2 * pi * float(s + 1) / float(segments);
            mesh.addTriangle({{0, y, 0}, n}, {{0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, n},
                             {{0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, n});
        }
    }
    return mesh;
}

Mesh Mesh::sphere(int segments, int rings) {
    Mesh mesh;
    auto point = [&](int s, int r) {
        float polar = pi * float(r) / float(rings);
        float a = 2 * pi * float(s) / float(segments);
        glm::vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
        return MeshVertex{n * 0.5f, n};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            mesh.addQuad(point(s, r), point(s + 1, r), point(s + 1, r + 1), point(s, r + 1));
    return mesh;
}

Mesh Mesh::top(int segments) {
    // From the tip up: metal point, cone body, rim band, a striped dome and
    // a tall knob, so that even from above the top stands higher than a disc;
    // the tip at y = -0.45, the knob's end at y = 0.72. The rim and the knob
    // take the accent colour that tells the sides apart.
    std::vector<ProfilePoint> profile{{0.0f, -0.5f, metal},
                                      {0.07f, -0.42f, metal},
                                      {0.1f, -0.38f, plain},
                                      {0.44f, -0.08f, plain},
                                      {0.5f, -0.04f, rim, false, true},
                                      {0.5f, 0.06f, rim},
                                      {0.44f, 0.12f, plain, true},
                                      {0.3f, 0.28f, plain, true},
                                      {0.12f, 0.36f, rim, false, true},
                                      {0.12f, 0.7f, rim, false, true},
                                      {0.08f, 0.78f, rim, false, true},
                                      {0.0f, 0.8f, rim}};
    for (ProfilePoint& p : profile)
        p.y *= 0.9f;
    Mesh mesh;
    revolve(mesh, profile, segments);
    return mesh;
}

Mesh Mesh::ring(float inner, int segments) {
    Mesh mesh;
    glm::vec3 n(0, 1, 0);
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * pi * float(s) / float(segments);
        float a1 = 2 * pi * float(s + 1) / float(segments);
        glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        mesh.addQuad({d0 * 0.5f * inner, n}, {d0 * 0.5f, n}, {d1 * 0.5f, n},
                     {d1 * 0.5f * inner, n});
    }
    return mesh;
}

} // namespace gyrix
