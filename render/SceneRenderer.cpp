#include "render/SceneRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/ParticleEffect.h"
#include "render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <vector>

namespace gyrix {

namespace {

const char* litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aShade;
layout(location = 3) in float aAccent;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vShade;
out float vAccent;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vShade = aShade;
    vAccent = aAccent;
    gl_Position = uViewProjection * world;
}
)";

// One sun and a sky that is brighter above than below, a plastic highlight
// and a faint rim so shapes stand out against the ground.
const char* litFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShade;
in float vAccent;
uniform vec4 uColor;
uniform vec4 uAccent;
uniform float uEmission;
uniform vec3 uToSun;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 base = mix(uColor.rgb, uAccent.rgb, vAccent * uAccent.a);
    base = mix(base, vShade.rgb, vShade.a);
    vec3 toEye = normalize(uEye - vWorld);
    float sun = max(dot(n, uToSun), 0.0);
    vec3 sky = mix(vec3(0.26, 0.25, 0.3), vec3(0.44, 0.48, 0.56), n.y * 0.5 + 0.5);
    float highlight = pow(max(dot(n, normalize(uToSun + toEye)), 0.0), 48.0) * 0.3;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
    vec3 lit = base * (sky + sun * vec3(0.62, 0.6, 0.56)) + vec3(highlight + rim);
    fragColor = vec4(mix(lit, base * 1.15, uEmission), uColor.a);
}
)";

// A full-screen triangle shaded from the horizon's haze up to the sky's blue.
const char* skyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";
const char* skyFragment = R"(#version 330 core
in float vHeight;
out vec4 fragColor;
void main() {
    vec3 low = vec3(0.86, 0.9, 0.95), high = vec3(0.42, 0.66, 0.9);
    fragColor = vec4(mix(low, high, smoothstep(0.0, 1.0, vHeight)), 1.0);
}
)";

const glm::vec3 toSun = glm::normalize(glm::vec3(0.35f, 0.9f, -0.45f));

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

bool isWorldWidget(const Component& c) {
    return c.isActiveAndEnabled() && !c.gameObject().getComponent<RectTransform>();
}

} // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer);
    r->lit_ = std::make_unique<ShaderProgram>("world", litVertex, litFragment, error);
    if (!r->lit_->valid()) return nullptr;
    r->sky_ = std::make_unique<ShaderProgram>("sky", skyVertex, skyFragment, error);
    if (!r->sky_->valid()) return nullptr;
    glGenVertexArrays(1, &r->skyVao_);

    for (const char* name : {"box", "plane", "cylinder", "sphere", "top"}) {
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
        auto attribute = [](GLuint index, GLint size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offset));
        };
        attribute(0, 3, offsetof(MeshVertex, position));
        attribute(1, 3, offsetof(MeshVertex, normal));
        attribute(2, 4, offsetof(MeshVertex, shade));
        attribute(3, 1, offsetof(MeshVertex, accent));
        glBindVertexArray(0);
        gpu.indexCount = GLsizei(mesh.indices.size());
    }
    return r;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &skyVao_);
}

void SceneRenderer::draw(Engine& engine, Canvas& canvas, Font& labels, glm::ivec2 viewport) {
    drawSky();
    Camera* camera = Camera::main(engine);
    if (!camera) return;
    viewProjection_ = camera->projectionMatrix() * camera->viewMatrix();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    drawMeshes(engine, *camera);

    // Flat things in the world blend over what is behind them and hide
    // nothing themselves.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    canvas.begin(viewProjection_, 0.02f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    drawShadows(engine, canvas);
    canvas.flush();
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawWorldImages(engine, canvas, *camera);
    drawParticles(engine, canvas, *camera);
    canvas.flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    canvas.begin(glm::ortho(0.0f, float(viewport.x), 0.0f, float(viewport.y)));
    drawWorldTexts(engine, canvas, labels, *camera, viewport);
    canvas.flush();
}

void SceneRenderer::reportOnce(const std::string& what, const std::string& problem) {
    if (reported_.insert(what).second) Log::get().error(problem);
}

void SceneRenderer::drawSky() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    sky_->use();
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void SceneRenderer::drawMeshes(Engine& engine, const Camera& camera) {
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        glm::vec4 color;
        float emission;
        float depth; // along the view, for drawing see-through ones back to front
    };
    std::vector<Item> opaque, clear;
    std::vector<MaterialLibrary*> libraries = engine.findObjectsOfType<MaterialLibrary>();
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        auto mesh = meshes_.find(r->mesh);
        if (mesh == meshes_.end()) {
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
        float depth = toView(camera, r->transform().position()).z;
        (color.a < 0.999f ? clear : opaque).push_back({r, &mesh->second, color, emission, depth});
    }
    std::stable_sort(clear.begin(), clear.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    lit_->use();
    lit_->set("uViewProjection", viewProjection_);
    lit_->set("uToSun", toSun);
    lit_->set("uEye", camera.transform().position());
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto drawItem = [&](const Item& item) {
        glm::mat4 model = item.renderer->transform().localToWorld();
        // Outward corners turn clockwise on screen through a left-handed
        // camera; a mirroring scale turns them the other way.
        glFrontFace(glm::determinant(glm::mat3(model)) >= 0 ? GL_CW : GL_CCW);
        lit_->set("uModel", model);
        lit_->set("uNormalMatrix", glm::inverseTranspose(glm::mat3(model)));
        lit_->set("uColor", item.color);
        lit_->set("uAccent", item.renderer->accent);
        lit_->set("uEmission", item.emission);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    };
    glDisable(GL_BLEND);
    for (const Item& item : opaque)
        drawItem(item);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& item : clear)
        drawItem(item);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawShadows(Engine& engine, Canvas& canvas) {
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || r->mesh != "top") continue;
        const Transform& t = r->transform();
        glm::vec3 scale = t.lossyScale();
        float radius = 0.5f * std::max(std::abs(scale.x), std::abs(scale.z));
        glm::vec3 from = t.position();
        const GameObject* root = &r->gameObject();
        while (root->transform().parent())
            root = &root->transform().parent()->gameObject();
        // The first solid thing below that is not part of the top itself.
        for (const RaycastHit& hit :
             Physics::raycastAll(engine, {from, {0, -1, 0}}, 50.0f, false)) {
            const GameObject* hitRoot = hit.gameObject;
            while (hitRoot->transform().parent())
                hitRoot = &hitRoot->transform().parent()->gameObject();
            if (hitRoot == root) continue;
            float height = hit.distance - 0.5f * std::abs(scale.y);
            float strength = std::clamp(1.0f - height / (6.0f * radius), 0.0f, 1.0f);
            glm::vec3 n = hit.normal;
            glm::vec3 x = glm::normalize(glm::abs(n.x) < 0.9f ? glm::cross(n, {1, 0, 0})
                                                              : glm::cross(n, {0, 0, 1}));
            glm::vec3 y = glm::cross(n, x);
            canvas.setModel(glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(n, 0),
                                      glm::vec4(hit.point + n * 0.01f, 1)));
            float r2 = radius * (1.1f + 0.4f * (1 - strength));
            canvas.soft({-r2, -r2}, {r2, r2}, {0.05f, 0.05f, 0.12f, 0.4f * strength}, r2,
                        r2 * 0.45f);
            break;
        }
    }
    canvas.setModel(glm::mat4(1.0f));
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
    for (Text* text : engine.findObjectsOfType<Text>()) {
        if (!isWorldWidget(*text) || text->text.empty()) continue;
        glm::vec3 at = camera.WorldToScreenPoint(text->transform().position());
        if (at.z <= camera.nearClipPlane) continue;
        TextLayout layout = TextLayout::make(font, text->text, text->fontSize);
        glm::vec2 topLeft = glm::vec2(at) + glm::vec2(-layout.width(), layout.height()) * 0.5f;
        if (topLeft.x > float(viewport.x) || topLeft.y < 0) continue;
        // A dark edge keeps the label readable over any colour behind it.
        glm::vec4 edge(0.1f, 0.08f, 0.15f, 0.7f * text->color.a);
        for (glm::vec2 offset : {glm::vec2(-1.5f, 0), glm::vec2(1.5f, 0), glm::vec2(0, -1.5f),
                                 glm::vec2(0, 1.5f), glm::vec2(1.5f, -2)})
            canvas.text(layout, topLeft + offset, layout.width(), 0.5f, edge);
        canvas.text(layout, topLeft, layout.width(), 0.5f, text->color);
    }
}

} // namespace gyrix
