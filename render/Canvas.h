#pragma once

#include "render/Gl.h"
#include "render/ShaderProgram.h"
#include "render/TextLayout.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gyrix {

// Flat shapes and text, anti-aliased, drawn in a plane: screen pixels for the
// interface, or a widget's own plane in the world (health bars, effects).
// Shapes queue up and go to the GPU in one upload, a draw to a run of one
// program and one texture.
class Canvas {
public:
    // Null, with the driver's complaint in `error`, when the shader fails.
    static std::unique_ptr<Canvas> create(std::string& error);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Starts a part of the frame in the world's plane, with this projection
    // of the plane's (x, y, 0) points to clip space: hidden by the world in
    // front of it. `pixel` is about one pixel in plane units: shapes reach
    // that far past their edge to soften it.
    void begin(const glm::mat4& toClip, float pixel = 1.0f);
    // Starts a part in the screen's pixels, (0, 0) at the bottom left, over everything.
    void beginScreen(glm::ivec2 viewport);
    // Places later shapes: plane points go through `model` before the projection.
    void setModel(const glm::mat4& model) { model_ = model; }
    // Draws what was queued, part by part in order, blended over the bound
    // framebuffer; queueing draws nothing, so a frame can be queued while
    // the one before is still being filled.
    void flush();
    // Makes the atlas's texture now, ahead of the first text drawn from it.
    void prepare(const FontAtlas& atlas) { textureOf(atlas); }

    // A rectangle with corners rounded by `radius`. Only the share `fill`
    // (0..1) of its width from the left is drawn.
    void rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius = 0,
              float fill = 1);
    // A rounded rectangle of that half size turned so its x axis runs along
    // `direction` (a unit vector).
    void rect(glm::vec2 center, glm::vec2 halfSize, glm::vec2 direction, const glm::vec4& color,
              float radius);
    // The rounded rectangle's border, `thickness` wide, inside its edge.
    void outline(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius,
                 float thickness);
    // A rounded rectangle fading out over `softness` around its edge: shadows and glows.
    void soft(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float radius, float softness);
    void circle(glm::vec2 center, float radius, const glm::vec4& color);
    void ring(glm::vec2 center, float radius, float thickness, const glm::vec4& color);
    // An isosceles triangle in the box of that half size, pointing along
    // `direction` (a unit vector).
    void triangle(glm::vec2 center, glm::vec2 halfSize, glm::vec2 direction,
                  const glm::vec4& color);
    // Laid-out text with the top of its first line at `topLeft`, each line
    // placed across `width` by `align` (0 left, 0.5 centred, 1 right); with
    // an `outline` colour, ringed by a 2-pixel edge of it in the same pass.
    void text(const TextLayout& layout, glm::vec2 topLeft, float width, float align,
              const glm::vec4& color, const glm::vec4& outline = glm::vec4(0.0f));

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 local; // point within the shape, from its centre
        glm::vec4 color;
        glm::vec4 shape; // half width, half height, corner radius, border or softness
        glm::vec4 extra; // kind, clip x (local), atlas u, v
    };
    // Queued corners drawn by one program with one texture, in the order they came.
    struct Run {
        bool solid;
        GLuint texture; // of its glyphs; none for a run of shapes
        size_t first, count;
    };
    // Runs from firstRun on drawn through one projection.
    struct Part {
        glm::mat4 toClip;
        bool inWorld;
        size_t firstRun;
    };
    enum Kind { Box = 0, Glyph = 1, Triangle = 2, SoftBox = 3, OutlinedGlyph = 4 };

    Canvas() = default;
    void shape(glm::vec2 center, glm::vec2 half, glm::vec2 axisX, const glm::vec4& color,
               const glm::vec4& params, Kind kind, float clipX);
    // `texture`: of a glyph's atlas, none for a shape.
    void quad(const Vertex (&corners)[4], bool solid, GLuint texture = 0);
    GLuint textureOf(const FontAtlas& atlas);

    std::unique_ptr<ShaderProgram> program_, solid_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<Part> parts_;
    glm::mat4 model_{1.0f};
    float margin_ = 1.0f;
    bool onScreen_ = false; // the plane is the screen's pixels
    std::map<const FontAtlas*, GLuint> atlasTextures_;
};

} // namespace gyrix
