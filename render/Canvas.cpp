/*
 * Turns flat shapes and text into textured or plain triangles held in memory, then sends a whole
 * frame of them to the GPU at once. begin() or beginScreen() opens a part with its own projection;
 * the drawing calls after it work out corners and hand them to quad(), which extends the current
 * run or starts another. flush() uploads the vertices, draws part by part and run by run in
 * queueing order, and empties the queues. Atlas textures outlive the flush and are made once per
 * atlas.
 */
#include "render/Canvas.h"

#include "render/ShaderSources.h"
#include "render/VertexAttribute.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

namespace gyrix {

namespace {

// A clip line beyond any shape: the whole of it is drawn.
constexpr float noClip = 1e9f;

} // namespace

// Both programs share one vertex shader, so a single vertex array serves them. An early return
// destroys the half-built canvas, which is fine for GL: deleting the name 0 is ignored. The GL
// context must be current here and in the destructor.
std::unique_ptr<Canvas> Canvas::create(std::string& error) {
    std::unique_ptr<Canvas> canvas(new Canvas);
    canvas->program_ = std::make_unique<ShaderProgram>("interface", shaders::interfaceVertex,
                                                       shaders::interfaceFragment, error);
    if (!canvas->program_->valid()) return nullptr;
    canvas->solid_ = std::make_unique<ShaderProgram>("interface solid", shaders::interfaceVertex,
                                                     shaders::interfaceSolidFragment, error);
    if (!canvas->solid_->valid()) return nullptr;
    glGenVertexArrays(1, &canvas->vao_);
    glGenBuffers(1, &canvas->vbo_);
    glBindVertexArray(canvas->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas->vbo_);
    // This list mirrors Vertex field by field (location, number of floats, offset); a field added
    // or resized there needs its entry changed here and in the shader.
    VertexAttribute::point(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)},
                                            {1, 2, offsetof(Vertex, local)},
                                            {2, 4, offsetof(Vertex, color)},
                                            {3, 4, offsetof(Vertex, shape)},
                                            {4, 4, offsetof(Vertex, extra)}});
    glBindVertexArray(0);
    return canvas;
}

Canvas::~Canvas() {
    for (auto& [atlas, texture] : atlasTextures_)
        glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// The part notes the index the next run will get, so it owns what is queued until another part
// opens. The placement goes back to identity, so a model set for one widget does not leak into the
// next part.
void Canvas::begin(const glm::mat4& toClip, float pixel) {
    model_ = glm::mat4(1.0f);
    margin_ = pixel;
    onScreen_ = false;
    parts_.push_back({toClip, true, runs_.size()});
}

void Canvas::beginScreen(glm::ivec2 viewport) {
    // begin() has to come first: it clears onScreen_ and adds the part that the next lines adjust.
    // On an 800 by 600 viewport the projection takes pixel (400, 300) to the middle of clip space.
    begin(glm::ortho(0.0f, float(viewport.x), 0.0f, float(viewport.y)));
    onScreen_ = true;
    parts_.back().inWorld = false;
}

void Canvas::flush() {
    if (!vertices_.empty()) {
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Things in the world are hidden by what is in front of them and
        // hide nothing themselves; the screen's are over everything.
        glDepthMask(GL_FALSE);
        for (size_t p = 0; p < parts_.size(); ++p) {
            const Part& part = parts_[p];
            // A part ends where the next one starts. With five runs and parts starting at 0, 3 and
            // 3, the first draws runs 0 to 2, the second is empty and skipped, the third draws
            // runs 3 and 4.
            size_t end = p + 1 < parts_.size() ? parts_[p + 1].firstRun : runs_.size();
            if (part.firstRun == end) continue;
            (part.inWorld ? glEnable : glDisable)(GL_DEPTH_TEST);
            // Uniforms belong to a program, so each of the two needs this part's projection before
            // its runs mix them.
            for (const ShaderProgram* program : {program_.get(), solid_.get()}) {
                program->use();
                program->set("uToClip", part.toClip);
            }
            program_->set("uAtlas", 0);
            for (size_t r = part.firstRun; r < end; ++r) {
                const Run& run = runs_[r];
                (run.solid ? solid_ : program_)->use();
                if (run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
                // Solid runs replace what is behind them: blending them would only cost.
                (run.solid ? glDisable : glEnable)(GL_BLEND);
                glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
            }
        }
        // Leaves a known state behind: blending on, depth writes on, depth test off, no vertex
        // array bound. The last program and texture stay bound.
        glEnable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
    vertices_.clear();
    runs_.clear();
    parts_.clear();
}

// Appends one quad, keeping order. A new run starts at the start of a part, when solid changes, or
// when a second atlas appears; a run of shapes adopts the first glyph's texture. So shape, glyph
// of A, shape, glyph of A make one run of 24 vertices, and a glyph of B then starts another. The
// size test comes first, so runs_.back() is not read while there are no runs.
void Canvas::quad(const Vertex (&corners)[4], bool solid, GLuint texture) {
    // Shapes queued before any begin() are in clip space as they are.
    if (parts_.empty()) parts_.push_back({glm::mat4(1.0f), false, 0});
    // Shapes sample no texture, so only glyphs of another atlas end a run.
    if (runs_.size() == parts_.back().firstRun || runs_.back().solid != solid ||
        (texture && runs_.back().texture && runs_.back().texture != texture))
        runs_.push_back({solid, texture, vertices_.size(), 0});
    else if (texture)
        runs_.back().texture = texture;
    // Corners go round the quad, so the two triangles share the diagonal from 0 to 2.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back(corners[i]);
    runs_.back().count += 6;
}

GLuint Canvas::textureOf(const FontAtlas& atlas) {
    // A new entry starts as 0, which means not made yet. The key is the atlas's address and its
    // pixels are uploaded once, so an atlas must keep its address and content while the canvas
    // uses it.
    GLuint& texture = atlasTextures_[&atlas];
    if (texture) return texture;
    std::vector<uint8_t> glyphAndGrown = atlas.withOutline();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed at two bytes a texel. With GL's default alignment of 4, a width of 127 (254
    // bytes) would be read as 256 and slant the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.width, atlas.height, 0, GL_RG, GL_UNSIGNED_BYTE,
                 glyphAndGrown.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void Canvas::shape(glm::vec2 center, glm::vec2 half, glm::vec2 axisX, const glm::vec4& color,
                   const glm::vec4& params, Kind kind, float clipX) {
    if (color.a <= 0 || half.x <= 0 || half.y <= 0) return;
    // axisX turned a quarter left, so (1, 0) gives (0, 1). Both axes are unit vectors only if
    // axisX is.
    glm::vec2 axisY(-axisX.y, axisX.x);
    // A pixel's margin around the shape leaves room for its soft edge.
    glm::vec2 outer = half + glm::vec2(kind == SoftBox ? 0.0f : margin_);
    Vertex corners[4];
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Local coordinates run past the real half size: half (10, 5) with a margin of 1 puts
        // corners at 11 and 6, while params still carries the true size.
        glm::vec2 local = outer * signs[i];
        glm::vec2 plane = center + axisX * local.x + axisY * local.y;
        // The model is applied here rather than in a uniform, so changing it between shapes does
        // not break a run.
        corners[i] = {glm::vec3(model_ * glm::vec4(plane, 0, 1)),
                      local,
                      color,
                      params,
                      {float(kind), clipX, 0, 0}};
    }
    quad(corners, false);
}

void Canvas::rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius, float fill) {
    glm::vec2 half = (max - min) * 0.5f;
    if (fill <= 0) return;
    // Only an opaque, square-cornered, full rectangle that no model moves can skip the soft edge
    // and go out as solid.
    if (onScreen_ && model_ == glm::mat4(1.0f) && color.a >= 1 && radius <= 0 && fill >= 1) {
        // Its edges on whole pixels: half a pixel at most from where they
        // were asked, so the rectangle needs no soft edge.
        min = glm::round(min);
        max = glm::round(max);
        // Rounding can leave nothing: a rectangle from x 10.2 to 10.4 becomes 10 to 10 and is
        // dropped.
        if (min.x >= max.x || min.y >= max.y) return;
        Vertex corners[4];
        const glm::vec2 at[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        for (int i = 0; i < 4; ++i)
            corners[i] = {glm::vec3(at[i], 0), glm::vec2(0), color, glm::vec4(0), glm::vec4(0)};
        quad(corners, true);
        return;
    }
    // A radius above half the shorter side is cut to it: 100 by 20 with radius 30 gets 10.
    radius = std::min(radius, std::min(half.x, half.y));
    // The clip line is in local x, from the centre. At half width 50 and fill 0.25 it is -50 + 25
    // = -25, a quarter of the way across.
    float clipX = fill >= 1 ? noClip : -half.x + 2 * half.x * fill;
    shape((min + max) * 0.5f, half, {1, 0}, color, {half, radius, 0}, Box, clipX);
}

void Canvas::rect(glm::vec2 center, glm::vec2 halfSize, glm::vec2 direction, const glm::vec4& color,
                  float radius) {
    radius = std::min(radius, std::min(halfSize.x, halfSize.y));
    shape(center, halfSize, direction, color, {halfSize, radius, 0}, Box, noClip);
}

// The fourth parameter carries the border's thickness; filled boxes pass 0 there.
void Canvas::outline(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius,
                     float thickness) {
    glm::vec2 half = (max - min) * 0.5f;
    radius = std::min(radius, std::min(half.x, half.y));
    shape((min + max) * 0.5f, half, {1, 0}, color, {half, radius, thickness}, Box, noClip);
}

void Canvas::soft(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius,
                  float softness) {
    glm::vec2 half = (max - min) * 0.5f;
    shape((min + max) * 0.5f, half, {1, 0}, color,
          {half, std::min(radius, std::min(half.x, half.y)), softness}, SoftBox, noClip);
}

// A circle is a box whose corner radius equals its half size.
void Canvas::circle(glm::vec2 center, float radius, const glm::vec4& color) {
    shape(center, glm::vec2(radius), {1, 0}, color, {radius, radius, radius, 0}, Box, noClip);
}

void Canvas::ring(glm::vec2 center, float radius, float thickness, const glm::vec4& color) {
    shape(center, glm::vec2(radius), {1, 0}, color, {radius, radius, radius, thickness}, Box,
          noClip);
}

void Canvas::triangle(glm::vec2 center, glm::vec2 halfSize, glm::vec2 direction,
                      const glm::vec4& color) {
    shape(center, halfSize, direction, color, {halfSize, 0, 0}, Triangle, noClip);
}

void Canvas::text(const TextLayout& layout, glm::vec2 topLeft, float width, float align,
                  const glm::vec4& color, const glm::vec4& outline) {
    if (!layout.atlas || (color.a <= 0 && outline.a <= 0)) return;
    const GLuint texture = textureOf(*layout.atlas);
    const FontAtlas& atlas = *layout.atlas;
    // An outline needs the quad grown by its width, within the atlas's padding.
    const float grow = outline.a > 0 ? 2.0f : 0.0f;
    const float kind = outline.a > 0 ? float(OutlinedGlyph) : float(Glyph);
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const TextLayout::Line& line = layout.lines[l];
        // y runs upward, so the first baseline lies one ascent below the top and later ones a line
        // height lower each. A line of 120 in a width of 200 centred by 0.5 starts 40 to the
        // right.
        glm::vec2 origin(topLeft.x + (width - line.width) * align,
                         topLeft.y - atlas.ascent - atlas.lineHeight * float(l));
        // Whole pixels keep the glyphs as sharp as they were baked.
        origin = glm::round(origin);
        for (size_t g = line.first; g < line.first + line.count; ++g) {
            const TextLayout::PlacedGlyph& p = layout.glyphs[g];
            // The floor keeps the division below finite for glyphs with an empty box, such as a
            // space.
            glm::vec2 size = glm::max(p.max - p.min, glm::vec2(1e-3f));
            glm::vec2 uvPerPixel = glm::vec2(p.uvMax.x - p.uvMin.x, p.uvMin.y - p.uvMax.y) / size;
            glm::vec2 min = origin + p.min - grow, max = origin + p.max + grow;
            // v runs down the atlas while y runs up, so uvPerPixel.y is negative. A glyph 10
            // pixels high over v 0.10 to 0.20 has -0.01 a pixel, and growing by 2 widens it to
            // 0.08 to 0.22.
            glm::vec2 uvMin = p.uvMin + glm::vec2(-grow, grow) * uvPerPixel;
            glm::vec2 uvMax = p.uvMax + glm::vec2(grow, -grow) * uvPerPixel;
            const glm::vec2 at[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
            const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}, uvMin};
            // Glyphs have no shape parameters, so that slot carries the outline colour, and extra
            // carries the atlas position.
            Vertex corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = {glm::vec3(model_ * glm::vec4(at[i], 0, 1)),
                              glm::vec2(0),
                              color,
                              outline,
                              {kind, noClip, uv[i].x, uv[i].y}};
            quad(corners, false, texture);
        }
    }
}

} // namespace gyrix
