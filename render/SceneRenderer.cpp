#include "render/SceneRenderer.h"

#include "render/Mesh.h"
#include "render/ShaderSources.h"
#include "render/SunView.h"
#include "render/TextLayout.h"
#include "render/TopShape.h"
#include "render/VertexAttribute.h"

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <vector>

namespace gyrix {

namespace {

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

// A shader from the sources it uses, in order.
std::string glsl(std::initializer_list<const char*> parts) {
    std::string source;
    for (const char* part : parts)
        source += part;
    return source;
}

// This frame's corners or instances into a vertex buffer.
template <class T> void stream(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer);
    auto build = [&](std::unique_ptr<ShaderProgram>& program, const char* name,
                     const std::string& vertex, const std::string& fragment) {
        program = std::make_unique<ShaderProgram>(name, vertex.c_str(), fragment.c_str(), error);
        return program->valid();
    };
    // The tops' outline is made from the constants the gathering uses too.
    const std::string topShape = TopShape::glsl();
    using namespace shaders;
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
    using ShadeCorner = DrawList::ShadeCorner;
    constexpr size_t row = sizeof(glm::vec4);
    VertexAttribute::point(sizeof(ShadeCorner), {{0, 4, offsetof(ShadeCorner, place)},
                                                 {1, 4, offsetof(ShadeCorner, toLocal)},
                                                 {2, 4, offsetof(ShadeCorner, toLocal) + row},
                                                 {3, 4, offsetof(ShadeCorner, toLocal) + 2 * row}});
    glGenVertexArrays(1, &r->ringVao_);
    glGenBuffers(1, &r->ringVbo_);
    glBindVertexArray(r->ringVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->ringVbo_);
    using RingCorner = DrawList::RingCorner;
    VertexAttribute::point(sizeof(RingCorner), {{0, 3, offsetof(RingCorner, position)},
                                                {1, 2, offsetof(RingCorner, across)},
                                                {2, 4, offsetof(RingCorner, color)}});
    glGenVertexArrays(1, &r->topVao_);
    glGenBuffers(1, &r->topVbo_);
    glBindVertexArray(r->topVao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->topVbo_);
    // The top's shaders take two casters: three rows each, at 7 to 12.
    using TopCorner = DrawList::TopCorner;
    static_assert(DrawList::casterSlots == 2);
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

    for (size_t i = 0; i < DrawList::meshNames.size(); ++i) {
        Mesh mesh = *Mesh::builtIn(DrawList::meshNames[i]);
        GpuMesh& gpu = r->meshes_[i];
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
        for (GLuint attribute = 2; attribute <= 10; ++attribute)
            glVertexAttribDivisor(attribute, 1);
        glBindVertexArray(0);
        gpu.indexCount = GLsizei(mesh.indices.size());
    }

    r->rehearse();
    return r;
}

void SceneRenderer::rehearse() {
    // One of every kind of thing, in every state it is drawn in, all on one
    // point: the passes run and cover nothing.
    const glm::mat4 none(0.0f);
    DrawList list;
    list.camera = true;
    list.viewProjection = list.inverseViewProjection = none;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        list.opaque.push_back({DrawList::Shape(i), false, list.instances.size(), 1});
        list.clear.push_back({DrawList::Shape(i), false, list.instances.size(), 1});
        list.instances.push_back({none, glm::mat3(0.0f), glm::vec4(0.0f), 0.0f});
    }
    list.opaqueTops = 1;
    list.clear.push_back({DrawList::Shape::Top, false, 1, 1});
    list.topCorners.assign(2 * DrawList::cornersPerTop, DrawList::TopCorner{});
    list.ringCorners.assign(6, DrawList::RingCorner{});
    list.shadeCorners.assign(6, DrawList::ShadeCorner{});
    stream(instanceVbo_, list.instances);
    stream(topVbo_, list.topCorners);
    drawMeshes(list);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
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

void SceneRenderer::queue(const DrawList& list, Canvas& canvas, Font& labels,
                          glm::ivec2 viewport) const {
    if (!list.camera) return;
    canvas.begin(list.viewProjection, 0.02f);
    queueWorldImages(list, canvas);
    queueParticles(list, canvas);
    canvas.beginScreen(viewport);
    queueWorldTexts(list, canvas, labels, viewport);
}

void SceneRenderer::draw(const DrawList& list, glm::ivec2 viewport) {
    // The sky and the opaque world replace what is behind them; the
    // interface of the frame before left blending on.
    glDisable(GL_BLEND);
    if (!list.camera) {
        glDisable(GL_DEPTH_TEST);
        drawSky();
        return;
    }
    stream(instanceVbo_, list.instances);
    stream(topVbo_, list.topCorners);
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    drawMeshes(list);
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

void SceneRenderer::drawBatch(const DrawList::Batch& batch) const {
    glBindVertexArray(meshes_[size_t(batch.shape)].vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's instances, a column of a matrix to an attribute.
    using Instance = DrawList::Instance;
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
    glDrawElementsInstanced(GL_TRIANGLES, meshes_[size_t(batch.shape)].indexCount, GL_UNSIGNED_INT,
                            nullptr, GLsizei(batch.count));
}

void SceneRenderer::drawTops(size_t first, size_t count) const {
    if (count == 0) return;
    glBindVertexArray(topVao_);
    glDisable(GL_CULL_FACE); // an octagon faces whichever way
    glDrawArrays(GL_TRIANGLES, GLint(first * DrawList::cornersPerTop),
                 GLsizei(count * DrawList::cornersPerTop));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::useLight(const ShaderProgram& program, const DrawList& list) const {
    program.use();
    program.set("uInverseViewProjection", list.inverseViewProjection);
    program.set("uViewProjection", list.viewProjection);
    program.set("uToSun", SunView::toSun);
    program.set("uEye", list.eye);
}

void SceneRenderer::drawMeshes(const DrawList& list) {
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
    useLight(*flat_, list);
    for (const DrawList::Batch& batch : list.opaque)
        if (DrawList::flat(batch.shape)) drawBatch(batch);
    useLight(*lit_, list);
    for (const DrawList::Batch& batch : list.opaque)
        if (!DrawList::flat(batch.shape)) drawBatch(batch);
    useLight(*top_, list);
    drawTops(0, list.opaqueTops);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawGroundRings(list);
    drawShadePatches(list);
    for (const DrawList::Batch& batch : list.clear) {
        if (batch.shape != DrawList::Shape::Top) {
            useLight(*lit_, list);
            drawBatch(batch);
        } else {
            useLight(*top_, list);
            drawTops(batch.first, batch.count);
        }
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawGroundRings(const DrawList& list) {
    if (list.ringCorners.empty()) return;
    // They lie flat on the ground and hardly overlap, so one blended draw
    // takes them all, fading or not, in any order.
    stream(ringVbo_, list.ringCorners);
    useLight(*ring_, list);
    glBindVertexArray(ringVao_);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(list.ringCorners.size()));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::drawShadePatches(const DrawList& list) {
    if (list.shadeCorners.empty()) return;
    stream(shadeVbo_, list.shadeCorners);
    useLight(*shade_, list);
    glBindVertexArray(shadeVao_);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_DST_COLOR, GL_ZERO); // multiplies what is drawn
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(list.shadeCorners.size()));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::queueWorldImages(const DrawList& list, Canvas& canvas) const {
    for (const DrawList::Card& card : list.cards) {
        canvas.setModel(card.model);
        canvas.rect(-card.half, card.half, card.color, card.radius, card.fill);
    }
    canvas.setModel(glm::mat4(1.0f));
}

void SceneRenderer::queueParticles(const DrawList& list, Canvas& canvas) const {
    for (const DrawList::Speck& speck : list.specks) {
        float radius = speck.radius;
        canvas.setModel(speck.model);
        canvas.soft({-radius * 2, -radius * 2}, {radius * 2, radius * 2},
                    {glm::vec3(speck.color), speck.color.a * 0.35f}, radius * 2, radius);
        canvas.circle({0, 0}, radius, speck.color);
    }
    canvas.setModel(glm::mat4(1.0f));
}

void SceneRenderer::queueWorldTexts(const DrawList& list, Canvas& canvas, Font& font,
                                    glm::ivec2 viewport) const {
    for (const DrawList::Label& label : list.labels) {
        TextLayout layout = TextLayout::make(font, label.text, label.pixelSize);
        glm::vec2 centre = label.centre;
        glm::vec2 topLeft = centre + glm::vec2(-layout.width(), layout.height()) * 0.5f;
        if (topLeft.x > float(viewport.x) || topLeft.y < 0) continue;
        float pop = label.pop;
        canvas.setModel(glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(pop, pop, 1)) *
                        glm::translate(glm::mat4(1.0f), glm::vec3(-centre, 0)));
        // A dark edge keeps the label readable over any colour behind it.
        canvas.text(layout, topLeft, layout.width(), 0.5f, label.color,
                    {0.1f, 0.08f, 0.15f, 0.75f * label.color.a});
    }
    canvas.setModel(glm::mat4(1.0f));
}

} // namespace gyrix
