#pragma once

#include "render/Canvas.h"
#include "render/Font.h"
#include "render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace gyrix {

class Camera;
class Engine;

// Draws the world as the main camera sees it: every active MeshRenderer in
// its object's transform, lit by one sun and the sky; a soft shadow under
// each spinning top; images placed in the world (objects with an Image and
// no RectTransform: health bars) and ParticleEffect bursts; then, facing the
// screen, the texts placed in the world (score pop-ups).
//
// A world image is a card square to the camera, so it reads from any view:
// centred on its object, 1 x 1 metre at scale 1 (x across, y up), a partial
// fill growing from the viewer's left. Only its position and scale count,
// not its rotation. A world text sits centred on its object's position, at
// its font size in pixels.
class SceneRenderer {
public:
    // Null, with the driver's complaint in `error`, when a shader fails.
    static std::unique_ptr<SceneRenderer> create(std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The sky, then the world if there is a main camera. `labels` sets the
    // world texts; the viewport is the screen's size in pixels.
    void draw(Engine& engine, Canvas& canvas, Font& labels, glm::ivec2 viewport);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };

    SceneRenderer() = default;
    // Scene problems show every frame; the log hears of each (a shape or
    // material name) once, naming the first object that has it.
    void reportOnce(const std::string& what, const std::string& problem);
    void drawSky();
    void drawMeshes(Engine& engine, const Camera& camera);
    void drawShadows(Engine& engine, Canvas& canvas);
    void drawWorldImages(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawParticles(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawWorldTexts(Engine& engine, Canvas& canvas, Font& font, const Camera& camera,
                        glm::ivec2 viewport);

    std::unique_ptr<ShaderProgram> lit_, sky_;
    std::map<std::string, GpuMesh, std::less<>> meshes_;
    GLuint skyVao_ = 0;
    glm::mat4 viewProjection_{1.0f};
    std::set<std::string> reported_; // what reportOnce has logged
};

} // namespace gyrix
