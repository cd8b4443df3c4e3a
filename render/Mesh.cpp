#include "render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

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
// outline's corners stay sharp. A circle of the outline narrower than
// `narrow` takes half the sectors (it shows too small on screen for more);
// a band between a full and a halved circle is closed by three triangles per
// sector of the halved one. Neighbouring triangles of a band share the
// corners between them wherever their shade agrees.
void revolve(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments,
             float narrow = 0.0f) {
    constexpr int stripes = 6;
    auto sectors = [&](const ProfilePoint& p) {
        return p.radius < narrow ? segments / 2 : segments;
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& lo = profile[i];
        const ProfilePoint& hi = profile[i + 1];
        glm::vec2 along(hi.radius - lo.radius, hi.y - lo.y);
        if (glm::length(along) < 1e-6f) continue;
        glm::vec2 out = glm::normalize(glm::vec2(along.y, -along.x)); // (radial, vertical)
        const int full = std::max(sectors(lo), sectors(hi));
        // Whether sector s of the fuller circle is a dark stripe.
        auto dark = [&](int s) { return lo.striped && (s * stripes / full) % 2 == 1; };
        std::map<std::tuple<bool, int, bool>, uint32_t> made; // (upper, index, dark)
        // Corner k of the circle of n sectors at the band's lower or upper end.
        auto corner = [&](bool upper, int k, int n, bool isDark) {
            k %= n;
            auto [at, fresh] = made.try_emplace({upper, k, isDark}, 0);
            if (!fresh) return at->second;
            const ProfilePoint& p = upper ? hi : lo;
            float a = 2 * pi * float(k) / float(n);
            glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            glm::vec3 normal = glm::normalize(dir * out.x + glm::vec3(0, out.y, 0));
            return at->second =
                       mesh.addVertex({dir * p.radius + glm::vec3(0, p.y, 0), normal,
                                       isDark ? stripe : lo.shade, lo.accent ? 1.0f : 0.0f});
        };
        if (sectors(lo) == sectors(hi)) {
            for (int s = 0; s < full; ++s) {
                bool d = dark(s);
                mesh.addQuad(corner(false, s, full, d), corner(false, s + 1, full, d),
                             corner(true, s + 1, full, d), corner(true, s, full, d));
            }
            continue;
        }
        // Each sector of the halved circle meets two of the full one. The
        // stripes span an even number of sectors, so both share a shade.
        const bool halvedAbove = sectors(hi) < full;
        const int half = full / 2;
        for (int c = 0; c < half; ++c) {
            bool d = dark(2 * c);
            uint32_t c0 = corner(halvedAbove, c, half, d), c1 = corner(halvedAbove, c + 1, half, d);
            uint32_t f0 = corner(!halvedAbove, 2 * c, full, d);
            uint32_t f1 = corner(!halvedAbove, 2 * c + 1, full, d);
            uint32_t f2 = corner(!halvedAbove, 2 * c + 2, full, d);
            mesh.addTriangle(c0, f0, f1);
            mesh.addTriangle(c0, f1, c1);
            mesh.addTriangle(c1, f1, f2);
        }
    }
}

} // namespace

uint32_t Mesh::addVertex(const MeshVertex& v) {
    vertices.push_back(v);
    return uint32_t(vertices.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex &pa = vertices[a], &pb = vertices[b], &pc = vertices[c];
    glm::vec3 face = glm::cross(pb.position - pa.position, pc.position - pa.position);
    if (glm::length(face) <= 1e-7f) return;
    if (glm::dot(face, pa.normal + pb.normal + pc.normal) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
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
    // The tip and the knob are a fifth of the top's width or less.
    revolve(mesh, profile, segments, 0.2f);
    return mesh;
}

Mesh Mesh::topCaster() {
    return top(12);
}

Mesh Mesh::ring(float inner, int segments) {
    Mesh mesh;
    glm::vec3 n(0, 1, 0);
    for (int s = 0; s < segments; ++s) {
        float a = 2 * pi * float(s) / float(segments);
        glm::vec3 d(std::cos(a), 0, std::sin(a));
        mesh.addVertex({d * 0.5f * inner, n});
        mesh.addVertex({d * 0.5f, n});
    }
    auto inside = [&](int s) { return uint32_t(2 * (s % segments)); };
    for (int s = 0; s < segments; ++s)
        mesh.addQuad(inside(s), inside(s) + 1, inside(s + 1) + 1, inside(s + 1));
    return mesh;
}

} // namespace gyrix
