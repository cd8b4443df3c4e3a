#pragma once

#include "render/Canvas.h"
#include "render/DrawList.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/ShaderProgram.h"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace gyrix {

// The GL passes that draw a DrawList: the sky, the world's meshes and tops,
// lit by one sun whose light the tops hold back (their shadows on the ground
// and on one another, traced per pixel), the rings under the tops, the
// world's images and particle bursts, and last, facing the screen, the
// world's texts.
class SceneRenderer {
public:
    // Null, with the driver's complaint in `error`, when a shader fails.
    static std::unique_ptr<SceneRenderer> create(std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The flat things of the world of `list` (its cards, specks and texts,
    // set in `labels`) onto `canvas`, which draws them over the world; the
    // viewport is the screen's size in pixels. Draws nothing yet.
    void queue(const DrawList& list, Canvas& canvas, Font& labels, glm::ivec2 viewport) const;
    // The sky over the whole screen (clearing its depth), then the meshes
    // and tops of the world of `list`, if it has a camera.
    void draw(const DrawList& list, glm::ivec2 viewport);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };

    SceneRenderer() = default;
    // A software renderer compiles a shader anew for each state it is first
    // drawn in, during that draw: a frame that first shows a fading top or a
    // hit effect would stall for it. Every pass is drawn once at the start,
    // over nothing, so that those stalls come before the first frame.
    void rehearse();
    void drawSky() const;
    void drawBatch(const DrawList::Batch& batch) const;
    // Sets the list's view and light in a world shader.
    void useLight(const ShaderProgram& program, const DrawList& list) const;
    // Tops [first, first + count) of the list's octagons.
    void drawTops(size_t first, size_t count) const;
    void drawMeshes(const DrawList& list);
    void drawGroundRings(const DrawList& list);
    void drawShadePatches(const DrawList& list);
    void queueWorldImages(const DrawList& list, Canvas& canvas) const;
    void queueParticles(const DrawList& list, Canvas& canvas) const;
    void queueWorldTexts(const DrawList& list, Canvas& canvas, Font& font,
                         glm::ivec2 viewport) const;

    std::unique_ptr<ShaderProgram> lit_, flat_, shade_, sky_, ring_, top_;
    std::array<GpuMesh, DrawList::meshNames.size()> meshes_;
    GLuint skyVao_ = 0;
    GLuint shadeVao_ = 0, shadeVbo_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint ringVao_ = 0, ringVbo_ = 0;
    GLuint topVao_ = 0, topVbo_ = 0;
};

} // namespace gyrix
