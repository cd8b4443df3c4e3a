#include "render/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visuals/CameraShake.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/ParticleEffect.h"
#include "render/Mesh.h"
#include "render/SunView.h"
#include "render/TopShape.h"
#include "render/VertexAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <numbers>
#include <string_view>
#include <tuple>
#include <vector>

namespace gyrix {

namespace {

// Meshes are drawn instanced: per vertex its shape, per instance its
// placement and look, so every batch of one shape is one draw.
const char* instanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iEmission;
uniform mat4 uViewProjection;
)";

// One sun, a sky that is brighter above than below, a plastic highlight and
// a faint rim so shapes stand out against the ground. Shared by the shading
// per pixel, the shading per corner and the shadows laid over flat ground,
// so that all three agree.
const char* lighting = R"(
uniform vec3 uToSun;
uniform vec3 uEye;
// x to the 48th by multiplying: a software renderer's pow is a logarithm and
// an exponential, on every pixel.
float pow48(float x) {
    float x4 = x * x;
    x4 *= x4;
    float x16 = x4 * x4;
    x16 *= x16;
    return x16 * x16 * x16;
}
// The parts of the light a surface takes at a point, apart from the sun's
// highlight: `ambient` whatever the shadows, `direct` the sun's share (0 in
// shadow), `gloss` how strongly the highlight shows where the sun reaches.
struct Light {
    vec3 ambient;
    vec3 direct;
    float gloss;
};
Light lightParts(vec3 base, vec3 n, vec3 toEye, float emission) {
    vec3 sky = mix(vec3(0.26, 0.25, 0.3), vec3(0.44, 0.48, 0.56), n.y * 0.5 + 0.5);
    float away = 1.0 - max(dot(n, toEye), 0.0);
    float rim = away * away * away * 0.12;
    float facing = max(dot(n, uToSun), 0.0);
    return Light(mix(base * sky + vec3(rim), base * 1.15, emission),
                 (1.0 - emission) * facing * base * vec3(0.62, 0.6, 0.56),
                 (1.0 - emission) * facing * 0.3);
}
float highlight(vec3 n, vec3 halfway) {
    return pow48(max(dot(n, halfway), 0.0));
}
// `sun`: 1 where the sun reaches, 0 in shadow.
vec3 surfaceLight(vec3 base, vec3 n, vec3 world, float sun, float emission) {
    vec3 toEye = normalize(uEye - world);
    Light l = lightParts(base, n, toEye, emission);
    return l.ambient + sun * (l.direct + l.gloss * highlight(n, normalize(uToSun + toEye)));
}
)";

// Whether a caster holds the sun back from a point of the world: the ray
// from it towards the sun, followed into the caster's space (the rows of its
// world-to-top transform), met with its outline. A caster that is none is a
// top far off, which no ray from the world reaches.
const char* sunRay = R"(
bool sunHeldBack(vec3 world, vec4 row0, vec4 row1, vec4 row2) {
    const float reach = 8.0; // metres: past any caster near the point
    vec4 w = vec4(world, 1.0);
    vec3 origin = vec3(dot(row0, w), dot(row1, w), dot(row2, w));
    vec3 along = vec3(dot(row0.xyz, uToSun), dot(row1.xyz, uToSun), dot(row2.xyz, uToSun)) * reach;
    int band;
    return topCasterHit(origin, along, band) >= 0.0;
}
)";

// Round shapes (effects and pop-ups). At the size they show, their faces are
// narrow enough for the light to be worked out per corner; per pixel stays
// only what changes fast across a face: the sun's highlight. Their back
// faces are never drawn.
const char* litVertex = R"(
out vec3 vNormal;
out vec3 vHalfway;
out vec3 vAmbient;
out vec3 vDirect;
out float vGloss;
out float vAlpha;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vec3 toEye = normalize(uEye - world.xyz);
    Light l = lightParts(iColor.rgb, n, toEye, iEmission);
    vNormal = n;
    vHalfway = normalize(uToSun + toEye);
    vAmbient = l.ambient;
    vDirect = l.direct;
    vGloss = l.gloss;
    vAlpha = iColor.a;
    gl_Position = uViewProjection * world;
}
)";
const char* litFragment = R"(
in vec3 vNormal;
in vec3 vHalfway;
in vec3 vAmbient;
in vec3 vDirect;
in float vGloss;
in float vAlpha;
out vec4 fragColor;
void main() {
    float shine = vGloss * highlight(normalize(vNormal), normalize(vHalfway));
    fragColor = vec4(vAmbient + vDirect + shine, vAlpha);
}
)";

// Shaded per corner: flat faces (the ground, boards, walls), whose light
// hardly changes across a face. Most of the screen is such faces, so this is
// where a software renderer's time goes; the shadows of the tops are laid
// over them afterwards, only where they can fall.
const char* flatVertex = R"(
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vColor = vec4(surfaceLight(iColor.rgb, n, world.xyz, 1.0, iEmission), iColor.a);
    gl_Position = uViewProjection * world;
}
)";
const char* flatFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A top's shadow on the ground: a patch of the ground around where it can
// fall, darkened (multiplied) where the top holds the sun back, by the share
// of the light the sun gives there.
const char* shadeVertex = R"(
layout(location = 0) in vec4 aPlace; // a point of the ground; the patch is drawn w above it
layout(location = 1) in vec4 aToLocal0; // the rows of the world-to-top transform of its top
layout(location = 2) in vec4 aToLocal1;
layout(location = 3) in vec4 aToLocal2;
uniform mat4 uViewProjection;
out vec3 vGround;
out vec3 vDarken;
flat out vec4 vToLocal0;
flat out vec4 vToLocal1;
flat out vec4 vToLocal2;
void main() {
    const vec3 up = vec3(0.0, 1.0, 0.0);
    vDarken = surfaceLight(vec3(1.0), up, aPlace.xyz, 0.0, 0.0) /
              surfaceLight(vec3(1.0), up, aPlace.xyz, 1.0, 0.0);
    vGround = aPlace.xyz;
    vToLocal0 = aToLocal0;
    vToLocal1 = aToLocal1;
    vToLocal2 = aToLocal2;
    gl_Position = uViewProjection * vec4(aPlace.xyz + up * aPlace.w, 1.0);
}
)";
const char* shadeFragment = R"(
in vec3 vGround;
in vec3 vDarken;
flat in vec4 vToLocal0;
flat in vec4 vToLocal1;
flat in vec4 vToLocal2;
out vec4 fragColor;
void main() {
    if (!sunHeldBack(vGround, vToLocal0, vToLocal1, vToLocal2)) discard;
    fragColor = vec4(vDarken, 1.0);
}
)";

// The tops, each drawn in the octagon of the screen its bounds cover: per
// pixel, the ray through it is followed into the top's own space and met
// with its surface. The octagon's corners carry the ray's ends, where it
// enters and leaves the view (with w, so that they run straight across it);
// every corner of one top carries its placement and look, and those of the
// two tops that may shadow it.
const char* topVertex = R"(
layout(location = 0) in vec2 aCorner; // in normalised device coordinates
layout(location = 1) in vec4 aToLocal0; // the rows of the world-to-top transform
layout(location = 2) in vec4 aToLocal1;
layout(location = 3) in vec4 aToLocal2;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aAccent;
layout(location = 6) in float aEmission;
// The rows of the world-to-top transforms of the two tops likeliest to
// shadow this one, each its own attribute (GLSL ES takes no arrays of them).
layout(location = 7) in vec4 aCaster0;
layout(location = 8) in vec4 aCaster1;
layout(location = 9) in vec4 aCaster2;
layout(location = 10) in vec4 aCaster3;
layout(location = 11) in vec4 aCaster4;
layout(location = 12) in vec4 aCaster5;
uniform mat4 uInverseViewProjection;
out vec4 vNear;
out vec4 vFar;
flat out vec4 vToLocal0;
flat out vec4 vToLocal1;
flat out vec4 vToLocal2;
flat out vec4 vColor;
flat out vec4 vAccent;
flat out float vEmission;
flat out vec4 vCaster0;
flat out vec4 vCaster1;
flat out vec4 vCaster2;
flat out vec4 vCaster3;
flat out vec4 vCaster4;
flat out vec4 vCaster5;
void main() {
    vNear = uInverseViewProjection * vec4(aCorner, -1.0, 1.0);
    vFar = uInverseViewProjection * vec4(aCorner, 1.0, 1.0);
    vToLocal0 = aToLocal0;
    vToLocal1 = aToLocal1;
    vToLocal2 = aToLocal2;
    vColor = aColor;
    vAccent = aAccent;
    vEmission = aEmission;
    vCaster0 = aCaster0;
    vCaster1 = aCaster1;
    vCaster2 = aCaster2;
    vCaster3 = aCaster3;
    vCaster4 = aCaster4;
    vCaster5 = aCaster5;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";
// Follows this pixel's ray to the top: where it meets it (`world`, and
// `local` in the top's space) and the band met, -1 for none.
const char* topTrace = R"(
in vec4 vNear;
in vec4 vFar;
flat in vec4 vToLocal0;
flat in vec4 vToLocal1;
flat in vec4 vToLocal2;
uniform mat4 uViewProjection;
vec3 toLocal(vec3 world) {
    vec4 w = vec4(world, 1.0);
    return vec3(dot(vToLocal0, w), dot(vToLocal1, w), dot(vToLocal2, w));
}
int traceTop(out vec3 world, out vec3 local) {
    vec3 near = vNear.xyz / vNear.w, far = vFar.xyz / vFar.w;
    vec3 origin = toLocal(near), along = toLocal(far) - origin;
    int band;
    float t = topHit(origin, along, band);
    world = mix(near, far, t);
    local = origin + along * t;
    // The depth of the point met, in place of the octagon's.
    vec4 clip = uViewProjection * vec4(world, 1.0);
    gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
    return band;
}
)";
const char* topFragment = R"(
flat in vec4 vColor;
flat in vec4 vAccent;
flat in float vEmission;
flat in vec4 vCaster0;
flat in vec4 vCaster1;
flat in vec4 vCaster2;
flat in vec4 vCaster3;
flat in vec4 vCaster4;
flat in vec4 vCaster5;
out vec4 fragColor;
void main() {
    vec3 world, p;
    int band = traceTop(world, p);
    if (band < 0) discard;
    // Out of the surface x² + z² = r(y)²: along its gradient.
    float r = length(p.xz);
    vec3 n = vec3(p.x, -r * topBand[band].w, p.z);
    // Into the world by the transposed inverse of the top's placement.
    n = normalize(n.x * vToLocal0.xyz + n.y * vToLocal1.xyz + n.z * vToLocal2.xyz);
    // A sixth of a turn dark, a sixth light: dark where sin(3a) < 0.
    float s = p.z / max(r, 1e-6);
    bool dark = topKind[band].x > 0.5 && 3.0 * s - 4.0 * s * s * s < 0.0;
    // The accent where the band takes it, then the band's shade.
    vec4 shade = dark ? topStripe : topShade[band];
    vec3 base = mix(vColor.rgb, vAccent.rgb, topKind[band].y * vAccent.a);
    base = mix(base, shade.rgb, shade.a);
    float sun = sunHeldBack(world, vCaster0, vCaster1, vCaster2) ||
                        sunHeldBack(world, vCaster3, vCaster4, vCaster5)
                    ? 0.0
                    : 1.0;
    fragColor = vec4(surfaceLight(base, n, world, sun, vEmission), vColor.a);
}
)";
// The ring of a side's colour under a top: a square of ground, lit as the
// flat world is and glowing a little, cut to the ring.
const char* ringVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aAcross; // -1 to 1 across the square
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vAcross;
out vec4 vColor;
void main() {
    vAcross = aAcross;
    vColor = vec4(surfaceLight(aColor.rgb, vec3(0.0, 1.0, 0.0), aPosition, 1.0, 0.6), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
const char* ringFragment = R"(
in vec2 vAcross;
in vec4 vColor;
out vec4 fragColor;
void main() {
    const float inner = 0.76; // of the outer radius
    float r = dot(vAcross, vAcross);
    if (r > 1.0 || r < inner * inner) discard;
    fragColor = vColor;
}
)";

// The sky from the horizon's haze up to its blue, as far away as can be:
// drawn before the world, which covers it. Its colour changes only up the
// screen, so it is worked out for rows of corners of a strip across it and
// runs straight between them. Low on the screen, where the ground around
// the arena shows, it is meadow green, hazing into the sky's blue above the
// first share of the screen's height: up to there the screen is cleared to
// the meadow's colour, which a software renderer fills at a fifth of the
// cost of the strip.
constexpr int skyRows = 32;
constexpr glm::vec3 meadow(0.45f, 0.62f, 0.46f);
constexpr float meadowTo = 0.3f;
// The first row of corners above which the colour changes.
constexpr int firstSkyRow = int(meadowTo * (skyRows - 1));
const char* skyVertex = R"(
uniform int uRows;
uniform int uFirstRow;
uniform vec3 uMeadow;
uniform float uMeadowTo;
out vec3 vColor;
void main() {
    float height = float(uFirstRow + gl_VertexID / 2) / float(uRows - 1);
    vec3 haze = vec3(0.8, 0.87, 0.9), high = vec3(0.42, 0.66, 0.9);
    vColor = height < 0.55 ? mix(uMeadow, haze, smoothstep(uMeadowTo, 0.55, height))
                           : mix(haze, high, smoothstep(0.55, 1.0, height));
    gl_Position = vec4(gl_VertexID % 2 == 0 ? -1.0 : 1.0, height * 2.0 - 1.0, 1.0, 1.0);
}
)";
const char* skyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// A shader of the world from the snippets it uses, in order.
std::string glsl(std::initializer_list<const char*> parts) {
    std::string source;
    for (const char* part : parts)
        source += part;
    return source;
}

// A top is drawn in an octagon: six triangles.
constexpr size_t cornersPerTop = 18;
// A top's ring lies this far above the ground it stands over; its shadow is
// drawn a little higher, over the ring.
constexpr float ringLift = 0.012f, shadeLift = 0.02f;
// Each later patch of shadow is drawn this much lower than the one before,
// so the depth test keeps it off pixels that one has darkened already.
constexpr float shadeStep = 0.001f;

// The world point as the viewer's eye sees it: x right, y up, z away.
glm::vec3 toView(const Camera& camera, const glm::vec3& world) {
    return glm::vec3(camera.viewMatrix() * glm::vec4(world, 1.0f));
}

// A stable pseudo-random value in 0..1 for a speck's index and channel.
float hash(int index, int channel) {
    uint32_t x = uint32_t(index) * 0x9E3779B1u + uint32_t(channel) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return float(x & 0xFFFFFF) / float(0xFFFFFF);
}

// A card's plane at a world point, turned square to the camera: x to the
// viewer's right, y up the screen.
glm::mat4 facingCamera(const Camera& camera, const glm::vec3& at) {
    const Transform& eye = camera.transform();
    return {glm::vec4(eye.right(), 0), glm::vec4(eye.up(), 0), glm::vec4(-eye.forward(), 0),
            glm::vec4(at, 1)};
}

// The first solid thing below a top that is not part of it: where its ring
// and its shadow lie.
std::optional<RaycastHit> groundBelow(Engine& engine, const MeshRenderer& top) {
    // As far down as a top's shadow is drawn.
    constexpr float reach = 20.0f;
    const GameObject* root = &top.gameObject();
    while (root->transform().parent())
        root = &root->transform().parent()->gameObject();
    for (const RaycastHit& hit :
         Physics::raycastAll(engine, {top.transform().position(), {0, -1, 0}}, reach, false)) {
        const GameObject* hitRoot = hit.gameObject;
        while (hitRoot->transform().parent())
            hitRoot = &hitRoot->transform().parent()->gameObject();
        if (hitRoot != root) return hit;
    }
    return std::nullopt;
}

// This frame's corners or instances into a vertex buffer.
template <class T> void stream(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool isWorldWidget(const Component& c) {
    return c.isActiveAndEnabled() && !c.gameObject().getComponent<RectTransform>();
}

} // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer);
    auto build = [&](std::unique_ptr<ShaderProgram>& program, const char* name,
                     const std::string& vertex, const std::string& fragment) {
        program = std::make_unique<ShaderProgram>(name, vertex.c_str(), fragment.c_str(), error);
        return program->valid();
    };
    const std::string topShape = TopShape::glsl();
    if (!build(r->lit_, "world", glsl({instanceInputs, lighting, litVertex}),
               glsl({lighting, litFragment})) ||
        !build(r->flat_, "flat world", glsl({instanceInputs, lighting, flatVertex}),
               glsl({flatFragment})) ||
        !build(r->shade_, "ground shadow", glsl({lighting, shadeVertex}),
               glsl({lighting, topShape.c_str(), sunRay, shadeFragment})) ||
        !build(r->sky_, "sky", skyVertex, skyFragment) ||
        !build(r->ring_, "ground ring", glsl({lighting, ringVertex}), glsl({ringFragment})) ||
        !build(r->top_, "top", glsl({topVertex}),
               glsl({lighting, topShape.c_str(), sunRay, topTrace, topFragment})))
        return nullptr;
    glGenVertexArrays(1, &r->skyVao_);
    glGenBuffers(1, &r->instanceVbo_);
    glGenVertexArrays(1, &r->shadeVao_);
    glGenBuffers(1, &r->shadeVbo_);
    glBindVertexArray(r->shadeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->shadeVbo_);
    constexpr size_t row = sizeof(glm::vec4);
    VertexAttribute::point(sizeof(ShadeCorner), {{0, 4, offsetof(ShadeCorner, place)},
                                                 {1, 4, offsetof(ShadeCorner, toLocal)},
                                                 {2, 4, offsetof(ShadeCorner, toLocal) + row},
                                                 {3, 4, offsetof(ShadeCorner, toLocal) + 2 * row}});
    // Eight corners round each circle of the top's outline, on a circle
    // wide enough that the octagon holds it.
    for (const TopShape::Band& band : TopShape::bands())
        for (glm::vec2 circle : {band.low, band.high})
            for (int k = 0; k < 8; ++k) {
                float a = std::numbers::pi_v<float> * float(k) / 4.0f;
                float reach = circle.x / std::cos(std::numbers::pi_v<float> / 8.0f);
                r->topHull_.emplace_back(reach * std::cos(a), circle.y, reach * std::sin(a));
            }
    glGenVertexArrays(1, &r->ringVao_);
    glGenBuffers(1, &r->ringVbo_);
    glBindVertexArray(r->ringVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->ringVbo_);
    VertexAttribute::point(sizeof(RingCorner), {{0, 3, offsetof(RingCorner, position)},
                                                {1, 2, offsetof(RingCorner, across)},
                                                {2, 4, offsetof(RingCorner, color)}});
    glGenVertexArrays(1, &r->topVao_);
    glGenBuffers(1, &r->topVbo_);
    glBindVertexArray(r->topVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->topVbo_);
    // The top's shaders take two casters: three rows each, at 7 to 12.
    static_assert(casterSlots == 2);
    const size_t casters = offsetof(TopCorner, casters);
    VertexAttribute::point(sizeof(TopCorner), {{0, 2, offsetof(TopCorner, corner)},
                                               {1, 4, offsetof(TopCorner, toLocal)},
                                               {2, 4, offsetof(TopCorner, toLocal) + row},
                                               {3, 4, offsetof(TopCorner, toLocal) + 2 * row},
                                               {4, 4, offsetof(TopCorner, color)},
                                               {5, 4, offsetof(TopCorner, accent)},
                                               {6, 1, offsetof(TopCorner, emission)},
                                               {7, 4, casters},
                                               {8, 4, casters + row},
                                               {9, 4, casters + 2 * row},
                                               {10, 4, casters + 3 * row},
                                               {11, 4, casters + 4 * row},
                                               {12, 4, casters + 5 * row}});
    glBindVertexArray(0);

    // Flat-faced shapes are shaded per corner.
    const std::pair<const char*, bool> shapes[] = {
        {"box", true}, {"plane", true}, {"cylinder", false}, {"sphere", false}};
    for (auto [name, flat] : shapes) {
        Mesh mesh = *Mesh::builtIn(name);
        GpuMesh& gpu = r->meshes_[name];
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        VertexAttribute::point(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, position)},
                                                    {1, 3, offsetof(MeshVertex, normal)}});
        for (GLuint i = 2; i <= 10; ++i)
            glVertexAttribDivisor(i, 1);
        glBindVertexArray(0);
        gpu.indexCount = GLsizei(mesh.indices.size());
        gpu.flat = flat;
    }

    r->rehearse();
    return r;
}

void SceneRenderer::rehearse() {
    // One of every kind of thing, in every state it is drawn in, all on one
    // point: the passes run and cover nothing.
    const glm::mat4 none(0.0f);
    viewProjection_ = inverseViewProjection_ = none;
    for (auto& [name, mesh] : meshes_) {
        opaque_.push_back({&mesh, false, instances_.size(), 1});
        clear_.push_back({&mesh, false, instances_.size(), 1});
        instances_.push_back({none, glm::mat3(0.0f), glm::vec4(0.0f), 0.0f});
    }
    tops_.assign(2, Top{none, glm::vec4(0.0f), glm::vec4(0.0f), 0.0f});
    topToLocal_.assign(2, TopRows{});
    opaqueTops_ = 1;
    clear_.push_back({nullptr, false, 1, 1});
    topCorners_.assign(2 * cornersPerTop, TopCorner{});
    ringCorners_.assign(6, RingCorner{});
    shadeAreas_.assign(1, ShadeArea{0.0f, glm::vec2(0.0f), glm::vec2(0.0f), 0});
    stream(instanceVbo_, instances_);
    stream(topVbo_, topCorners_);
    drawMeshes();
    instances_.clear();
    opaque_.clear();
    clear_.clear();
    tops_.clear();
    topToLocal_.clear();
    opaqueTops_ = 0;
    topCorners_.clear();
    ringCorners_.clear();
    shadeAreas_.clear();
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &shadeVao_);
    glDeleteBuffers(1, &shadeVbo_);
    glDeleteVertexArrays(1, &ringVao_);
    glDeleteBuffers(1, &ringVbo_);
    glDeleteVertexArrays(1, &topVao_);
    glDeleteBuffers(1, &topVbo_);
}

void SceneRenderer::prepare(Engine& engine) {
    camera_ = Camera::main(engine);
    if (!camera_) return;
    const Camera* camera = camera_;
    glm::vec2 shake = engine.context<CameraShake>().offset();
    const Transform& eye = camera->transform();
    glm::mat4 shaken =
        glm::translate(glm::mat4(1.0f), -(eye.right() * shake.x + eye.up() * shake.y));
    viewProjection_ = camera->projectionMatrix() * camera->viewMatrix() * shaken;
    inverseViewProjection_ = glm::inverse(viewProjection_);
    collectMeshes(engine, *camera);
    stream(instanceVbo_, instances_);
    eye_ = eye.position();
    placeTops();
}

void SceneRenderer::draw(Engine& engine, Canvas& canvas, Font& labels, glm::ivec2 viewport) {
    // The sky and the opaque world replace what is behind them; the
    // interface of the frame before left blending on.
    glDisable(GL_BLEND);
    if (!camera_) {
        glDisable(GL_DEPTH_TEST);
        drawSky();
        return;
    }
    const Camera* camera = camera_;
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    drawMeshes();

    // Flat things in the world blend over what is behind them and hide
    // nothing themselves.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    canvas.begin(viewProjection_, 0.02f);
    drawWorldImages(engine, canvas, *camera);
    drawParticles(engine, canvas, *camera);
    canvas.flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    canvas.beginScreen(viewport);
    drawWorldTexts(engine, canvas, labels, *camera, viewport);
    canvas.flush();
}

void SceneRenderer::reportOnce(const std::string& what, const std::string& problem) {
    if (reported_.insert(what).second) Log::get().error(problem);
}

void SceneRenderer::drawSky() const {
    glClearColor(meadow.r, meadow.g, meadow.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    sky_->use();
    sky_->set("uRows", skyRows);
    sky_->set("uFirstRow", firstSkyRow);
    sky_->set("uMeadow", meadow);
    sky_->set("uMeadowTo", meadowTo);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (skyRows - firstSkyRow));
    glBindVertexArray(0);
}

void SceneRenderer::collectMeshes(Engine& engine, const Camera& camera) {
    instances_.clear();
    opaque_.clear();
    clear_.clear();
    struct Item {
        const GpuMesh* mesh; // none for a top
        glm::mat4 model;
        glm::vec4 color, accent;
        float emission;
        float depth; // along the view, for drawing see-through ones back to front
        Instance instance() const {
            return {model, glm::inverseTranspose(glm::mat3(model)), color, emission};
        }
        Top top() const { return {model, color, accent, emission}; }
    };
    std::vector<Item> opaque, clear;
    tops_.clear();
    ringCorners_.clear();
    shadeAreas_.clear();
    std::vector<MaterialLibrary*> libraries = engine.findObjectsOfType<MaterialLibrary>();
    float clock = float(engine.time().time());
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        bool isTop = r->mesh == "top";
        auto mesh = meshes_.find(r->mesh);
        if (!isTop && mesh == meshes_.end()) {
            reportOnce(
                "shape " + r->mesh,
                "render: '" + r->gameObject().name + "' asks for the shape '" + r->mesh +
                    "', which is none of box, cylinder, sphere, top, plane; it is not drawn");
            continue;
        }
        glm::vec4 color = r->color;
        float emission = r->emission;
        if (!r->material.empty()) {
            if (const Material* m = MaterialLibrary::find(libraries, r->material)) {
                color = m->color;
                emission = m->emission;
            } else {
                reportOnce("material " + r->material,
                           "render: no MaterialLibrary holds the material '" + r->material +
                               "' of '" + r->gameObject().name + "'; it is drawn in its colour");
            }
        }
        glm::mat4 model = r->transform().localToWorld();
        if (isTop) {
            // The tip stays where it stands while the top leans and turns.
            const glm::vec3 tip(0, TopShape::tip, 0);
            glm::vec3 lean(std::cos(clock * 9.0f), 0, std::sin(clock * 9.0f));
            float tilt = r->wobble * 0.25f;
            model = model * glm::translate(glm::mat4(1.0f), tip) *
                    glm::rotate(glm::mat4(1.0f), tilt, glm::cross(glm::vec3(0, 1, 0), lean)) *
                    glm::translate(glm::mat4(1.0f), -tip) *
                    glm::rotate(glm::mat4(1.0f), r->spinAngle(), glm::vec3(0, 1, 0));
        }
        Item item{isTop ? nullptr : &mesh->second,
                  model,
                  color,
                  r->accent,
                  emission,
                  toView(camera, r->transform().position()).z};
        if (isTop && color.a >= 0.999f)
            tops_.push_back(item.top());
        else
            (color.a < 0.999f ? clear : opaque).push_back(item);
        if (!isTop) continue;
        if (auto ground = groundBelow(engine, *r)) {
            if (r->accent.a > 0) addGroundRing(*r, *ground);
            // Only opaque tops cast shadows.
            if (color.a >= 0.999f) addShadeArea(tops_.size() - 1, ground->point.y);
        }
    }
    // Opaque copies of a shape go together, mirrored ones apart; see-through
    // ones back to front, each alone.
    auto mirrored = [](const Item& i) { return glm::determinant(glm::mat3(i.model)) < 0; };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
        return std::tuple(a.mesh, mirrored(a)) < std::tuple(b.mesh, mirrored(b));
    });
    for (const Item& item : opaque) {
        bool m = mirrored(item);
        if (opaque_.empty() || opaque_.back().mesh != item.mesh || opaque_.back().mirrored != m)
            opaque_.push_back({item.mesh, m, instances_.size(), 0});
        instances_.push_back(item.instance());
        ++opaque_.back().count;
    }
    std::stable_sort(clear.begin(), clear.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // The opaque tops first, then the see-through ones in their turn.
    opaqueTops_ = tops_.size();
    for (const Item& item : clear) {
        clear_.push_back(
            {item.mesh, mirrored(item), item.mesh ? instances_.size() : tops_.size(), 1});
        if (item.mesh)
            instances_.push_back(item.instance());
        else
            tops_.push_back(item.top());
    }
}

void SceneRenderer::addGroundRing(const MeshRenderer& top, const RaycastHit& ground) {
    // The side's ring fades as the top leaves the ground.
    constexpr float fadeHeight = 1.5f;
    glm::vec3 scale = glm::abs(top.transform().lossyScale());
    float height = std::max(0.0f, ground.distance + TopShape::tip * scale.y);
    if (height >= fadeHeight) return;
    glm::vec3 centre = ground.point + glm::vec3(0, ringLift, 0);
    float radius = 0.6f * std::max(scale.x, scale.z);
    glm::vec4 color(glm::vec3(top.accent), 1.0f - height / fadeHeight);
    for (glm::vec2 across : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1),
                             glm::vec2(-1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        ringCorners_.push_back({centre + glm::vec3(across.x, 0, across.y) * radius, across, color});
}

void SceneRenderer::addShadeArea(size_t top, float ground) {
    // The top's bounds cast along the sun's rays onto the level of the
    // ground below it, a little wider so no edge of the shadow is cut.
    constexpr float margin = 0.1f;
    SunView::Box box = SunView::cast(topHull_, tops_[top].model, ground);
    shadeAreas_.push_back({ground, box.min - margin, box.max + margin, top});
}

void SceneRenderer::drawBatch(const Batch& batch) const {
    glBindVertexArray(batch.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's instances, a column of a matrix to an attribute.
    const size_t at = batch.first * sizeof(Instance), model = at + offsetof(Instance, model),
                 normal = at + offsetof(Instance, normal);
    constexpr size_t column4 = sizeof(glm::vec4), column3 = sizeof(glm::vec3);
    VertexAttribute::point(sizeof(Instance), {{2, 4, model},
                                              {3, 4, model + column4},
                                              {4, 4, model + 2 * column4},
                                              {5, 4, model + 3 * column4},
                                              {6, 3, normal},
                                              {7, 3, normal + column3},
                                              {8, 3, normal + 2 * column3},
                                              {9, 4, at + offsetof(Instance, color)},
                                              {10, 1, at + offsetof(Instance, emission)}});
    // Outward corners turn clockwise on screen through a left-handed camera;
    // a mirroring placement turns them the other way.
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(batch.count));
}

void SceneRenderer::placeTops() {
    // The octagon a top's bounds fall in, in normalised device coordinates:
    // bounded across, up, and along both diagonals, it leaves out the
    // corners of the rectangle, where a ray would be followed for nothing.
    // The whole screen when part of the bounds lies behind the eye.
    auto covered = [this](const glm::mat4& model, float margin) {
        glm::mat4 toClip = viewProjection_ * model;
        glm::vec4 low(std::numeric_limits<float>::max()), high(-low);
        for (const glm::vec3& corner : topHull_) {
            glm::vec4 clip = toClip * glm::vec4(corner, 1.0f);
            if (clip.w <= 1e-4f) {
                low = glm::vec4(-1, -1, -2, -2);
                high = -low;
                break;
            }
            glm::vec2 at = glm::vec2(clip) / clip.w;
            glm::vec4 bounds(at, at.x + at.y, at.x - at.y);
            low = glm::min(low, bounds);
            high = glm::max(high, bounds);
        }
        low -= glm::vec4(margin, margin, 1.5f * margin, 1.5f * margin);
        high += glm::vec4(margin, margin, 1.5f * margin, 1.5f * margin);
        // Each corner where two neighbouring sides meet, round the octagon.
        return std::array<glm::vec2, 8>{
            glm::vec2(high.x, high.z - high.x), glm::vec2(high.z - high.y, high.y),
            glm::vec2(low.w + high.y, high.y),  glm::vec2(low.x, low.x - low.w),
            glm::vec2(low.x, low.z - low.x),    glm::vec2(low.z - low.y, low.y),
            glm::vec2(high.w + low.y, low.y),   glm::vec2(high.x, high.x - high.w)};
    };
    // Every corner of a top carries the same placement and look.
    topToLocal_.clear();
    for (const Top& top : tops_) {
        glm::mat4 toLocal = glm::transpose(glm::affineInverse(top.model));
        topToLocal_.push_back({toLocal[0], toLocal[1], toLocal[2]});
    }
    // And the two opaque tops likeliest to shadow it (SunView::casters).
    // Where there are fewer, a top far off stands in, which shadows nothing.
    const TopRows farOff{glm::vec4(1, 0, 0, 1e4f), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0)};
    std::vector<SunView::Box> seen;
    for (const Top& top : tops_)
        seen.push_back(SunView::cast(topHull_, top.model, 0.0f));
    topCorners_.clear();
    for (size_t i = 0; i < tops_.size(); ++i) {
        std::vector<size_t> near = SunView::casters(seen, opaqueTops_, i, casterSlots);
        TopCorner look{{}, {}, tops_[i].color, tops_[i].accent, tops_[i].emission, {}};
        std::copy(topToLocal_[i].begin(), topToLocal_[i].end(), look.toLocal);
        for (size_t k = 0; k < casterSlots; ++k) {
            const TopRows& rows = k < near.size() ? topToLocal_[near[k]] : farOff;
            std::copy(rows.begin(), rows.end(), look.casters + 3 * k);
        }
        // A pixel's worth more on every side, so no edge of a top is cut.
        std::array<glm::vec2, 8> corners = covered(tops_[i].model, 0.004f);
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            for (size_t corner : {size_t(0), k, k + 1}) {
                look.corner = corners[corner];
                topCorners_.push_back(look);
            }
    }
    stream(topVbo_, topCorners_);
}

void SceneRenderer::drawTops(size_t first, size_t count) const {
    if (count == 0) return;
    glBindVertexArray(topVao_);
    glDisable(GL_CULL_FACE); // an octagon faces whichever way
    glDrawArrays(GL_TRIANGLES, GLint(first * cornersPerTop), GLsizei(count * cornersPerTop));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::useLight(const ShaderProgram& program) {
    program.use();
    program.set("uInverseViewProjection", inverseViewProjection_);
    program.set("uViewProjection", viewProjection_);
    program.set("uToSun", SunView::toSun);
    program.set("uEye", eye_);
}

void SceneRenderer::drawMeshes() {
    // The sky first, over the whole screen and without a depth test: a
    // software renderer fills it at its fastest so, far faster than testing
    // every pixel of the screen for where the world leaves it in view.
    glDisable(GL_DEPTH_TEST);
    drawSky();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Then the flat world, most of what is left of the screen to fill. The
    // frame is handed to the driver whole, at the present: a software
    // renderer wakes all its threads for each part handed over, which costs
    // more than filling the part early gains.
    useLight(*flat_);
    for (const Batch& batch : opaque_)
        if (batch.mesh->flat) drawBatch(batch);
    useLight(*lit_);
    for (const Batch& batch : opaque_)
        if (!batch.mesh->flat) drawBatch(batch);
    useLight(*top_);
    drawTops(0, opaqueTops_);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawGroundRings();
    drawShadePatches();
    for (const Batch& batch : clear_) {
        if (batch.mesh) {
            useLight(*lit_);
            drawBatch(batch);
        } else {
            useLight(*top_);
            drawTops(batch.first, batch.count);
        }
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawGroundRings() {
    if (ringCorners_.empty()) return;
    // They lie flat on the ground and hardly overlap, so one blended draw
    // takes them all, fading or not, in any order.
    stream(ringVbo_, ringCorners_);
    useLight(*ring_);
    glBindVertexArray(ringVao_);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(ringCorners_.size()));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::drawShadePatches() {
    if (shadeAreas_.empty()) return;
    // Highest ground first, and each patch drawn lower than the one before:
    // a later patch is then behind every earlier one, and where they overlap
    // the depth test lets a pixel darken only once.
    std::stable_sort(shadeAreas_.begin(), shadeAreas_.end(),
                     [](const ShadeArea& a, const ShadeArea& b) { return a.ground > b.ground; });
    std::vector<ShadeCorner> corners;
    for (size_t i = 0; i < shadeAreas_.size(); ++i) {
        const ShadeArea& s = shadeAreas_[i];
        float lift = shadeLift + float(shadeAreas_.size() - i) * shadeStep;
        auto corner = [&](float u, float v) {
            glm::vec2 ground = SunView::fromFrame({u, v});
            const TopRows& rows = topToLocal_[s.top];
            return ShadeCorner{glm::vec4(ground.x, s.ground, ground.y, lift),
                               {rows[0], rows[1], rows[2]}};
        };
        ShadeCorner a = corner(s.min.x, s.min.y), b = corner(s.max.x, s.min.y),
                    c = corner(s.max.x, s.max.y), d = corner(s.min.x, s.max.y);
        corners.insert(corners.end(), {a, b, c, a, c, d});
    }
    stream(shadeVbo_, corners);
    useLight(*shade_);
    glBindVertexArray(shadeVao_);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_DST_COLOR, GL_ZERO); // multiplies what is drawn
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size()));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawWorldImages(Engine& engine, Canvas& canvas, const Camera& camera) {
    struct Item {
        const Image* image;
        float depth; // of the root object, so a widget's parts stay in their order
    };
    std::vector<Item> items;
    for (Image* image : engine.findObjectsOfType<Image>()) {
        if (!isWorldWidget(*image)) continue;
        const Transform* root = &image->transform();
        while (root->parent())
            root = root->parent();
        items.push_back({image, toView(camera, root->position()).z});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& item : items) {
        const Transform& t = item.image->transform();
        glm::vec2 half = glm::abs(glm::vec2(t.lossyScale())) * 0.5f;
        canvas.setModel(facingCamera(camera, t.position()));
        canvas.rect(-half, half, item.image->color, std::min(half.x, half.y),
                    item.image->fillAmount());
    }
    canvas.setModel(glm::mat4(1.0f));
}

void SceneRenderer::drawParticles(Engine& engine, Canvas& canvas, const Camera& camera) {
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    for (ParticleEffect* effect : engine.findObjectsOfType<ParticleEffect>()) {
        if (!effect->isActiveAndEnabled()) continue;
        float progress = effect->progress();
        if (progress < 0 || progress >= 1) continue;
        float age = progress * effect->lifetime;
        glm::vec3 origin = effect->transform().position();
        glm::vec4 color = glm::mix(effect->color, effect->endColor, progress);
        float radius = effect->size * 0.5f * (1.0f - 0.5f * progress);
        for (int i = 0; i < effect->count; ++i) {
            float azimuth = tau * hash(i, 0);
            float elevation = effect->flat ? 0.0f : std::asin(2 * hash(i, 1) - 1);
            glm::vec3 dir(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                          std::cos(elevation) * std::sin(azimuth));
            float speed = effect->speed * (0.5f + 0.5f * hash(i, 2));
            glm::vec3 at =
                origin + dir * speed * age + glm::vec3(0, -0.5f * effect->gravity * age * age, 0);
            canvas.setModel(facingCamera(camera, at));
            canvas.soft({-radius * 2, -radius * 2}, {radius * 2, radius * 2},
                        {glm::vec3(color), color.a * 0.35f}, radius * 2, radius);
            canvas.circle({0, 0}, radius, color);
        }
    }
    canvas.setModel(glm::mat4(1.0f));
}

void SceneRenderer::drawWorldTexts(Engine& engine, Canvas& canvas, Font& font, const Camera& camera,
                                   glm::ivec2 viewport) {
    constexpr float popSeconds = 0.25f;
    double now = engine.time().time();
    std::map<const void*, Appearance> seen;
    for (Text* text : engine.findObjectsOfType<Text>()) {
        if (!isWorldWidget(*text) || text->text.empty()) continue;
        // A label pops in: it grows past its size and settles back, rising a
        // little as it does.
        auto previous = textSeen_.find(text);
        double since = previous != textSeen_.end() && !previous->second.life.expired()
                           ? previous->second.since
                           : now;
        seen[text] = {text->lifeToken(), since};
        float age = std::min(1.0f, float(now - since) / popSeconds);
        float pop =
            1.0f + 0.15f * std::sin(std::numbers::pi_v<float> * age) - 0.4f * (1 - age) * (1 - age);
        glm::vec3 at = camera.WorldToScreenPoint(text->transform().position());
        if (at.z <= camera.nearClipPlane) continue;
        glm::vec2 centre = glm::vec2(at) + glm::vec2(0, 12.0f * age);
        TextLayout layout = TextLayout::make(font, text->text, text->fontSize);
        glm::vec2 topLeft = centre + glm::vec2(-layout.width(), layout.height()) * 0.5f;
        if (topLeft.x > float(viewport.x) || topLeft.y < 0) continue;
        canvas.setModel(glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(pop, pop, 1)) *
                        glm::translate(glm::mat4(1.0f), glm::vec3(-centre, 0)));
        // A dark edge keeps the label readable over any colour behind it.
        canvas.text(layout, topLeft, layout.width(), 0.5f, text->color,
                    {0.1f, 0.08f, 0.15f, 0.75f * text->color.a});
    }
    canvas.setModel(glm::mat4(1.0f));
    textSeen_ = std::move(seen);
}

} // namespace gyrix
