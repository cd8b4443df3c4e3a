#pragma once

#include "render/Canvas.h"
#include "render/Font.h"
#include "render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace gyrix {

class Camera;
struct RaycastHit;
class Engine;
class MeshRenderer;

// Draws the world as the main camera sees it (shaken by CameraShake): every
// active MeshRenderer in its object's transform, a top turned by its drawn
// spin and wobble and standing on a ring of its accent colour; lit by one
// sun, whose shadow map lets the tops cast shadows, and the sky; images
// placed in the world (objects with an Image and no RectTransform: health
// bars) and ParticleEffect bursts; then, facing the screen, the texts placed
// in the world (score pop-ups), which pop in as they appear.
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

    // Gathers the world the main camera sees and draws the sun's shadow map.
    // Called before the screen is cleared: a software renderer then draws
    // the screen in one go instead of breaking off for the map.
    void prepare(Engine& engine);
    // The sky, then the world prepared, if there is a main camera. `labels`
    // sets the world texts; the viewport is the screen's size in pixels.
    void draw(Engine& engine, Canvas& canvas, Font& labels, glm::ivec2 viewport);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        bool flat = false; // flat faces only: shaded per corner
    };
    // What one drawn copy of a mesh needs, in the layout of the instance
    // attributes of the lit shader.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec4 accent;
        float emission;
    };
    // Copies of one mesh drawn in one go.
    struct Batch {
        const GpuMesh* mesh;
        bool mirrored;       // a mirroring placement turns its triangles the other way
        size_t first, count; // in instances_
    };

    SceneRenderer() = default;
    // Scene problems show every frame; the log hears of each (a shape or
    // material name) once, naming the first object that has it.
    void reportOnce(const std::string& what, const std::string& problem);
    void drawSky() const;
    // Gathers this frame's mesh copies into batches: the opaque ones by mesh,
    // the see-through ones back to front, one batch each.
    void collectMeshes(Engine& engine, const Camera& camera);
    static std::optional<Instance> groundRing(const MeshRenderer& top, const RaycastHit& ground);
    // Adds the patch of ground, at that height, where a top placed by `model`
    // can cast its shadow.
    void addShadeArea(const glm::mat4& model, float ground);
    void uploadInstances();
    void drawBatch(const Batch& batch) const;
    glm::mat4 lightViewProjection(const Camera& camera) const;
    // Sets this frame's view and light in a world shader.
    void useLight(const ShaderProgram& program) const;
    // Where the tops fall in the shadow map this frame (shadowMin_, shadowMax_).
    void findShadowArea();
    void drawShadowMap();
    void drawMeshes();
    void drawShadePatches();
    void drawWorldImages(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawParticles(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawWorldTexts(Engine& engine, Canvas& canvas, Font& font, const Camera& camera,
                        glm::ivec2 viewport);

    std::unique_ptr<ShaderProgram> lit_, flat_, shade_, sky_, depth_;
    std::map<std::string, GpuMesh, std::less<>> meshes_;
    GLuint skyVao_ = 0;
    GLuint shadeVao_ = 0, shadeVbo_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    std::vector<Instance> instances_;
    std::vector<Batch> opaque_, clear_;
    Batch rings_{nullptr, false, 0, 0}; // every ground ring, drawn blended in one go
    // Where the tops' shadows can fall this frame: rectangles of ground (x, z).
    struct ShadeArea {
        float ground; // height
        glm::vec2 min, max;
    };
    std::vector<ShadeArea> shadeAreas_;
    glm::mat4 viewProjection_{1.0f}, lightViewProjection_{1.0f};
    // The part of the shadow map drawn this frame, in texels; the rest is
    // left as it was, and the lookups take it for sunlit.
    glm::ivec2 shadowMin_{0}, shadowMax_{0};
    glm::vec3 eye_{0.0f};
    const Camera* camera_ = nullptr; // the main camera of the frame prepared
    std::set<std::string> reported_; // what reportOnce has logged
    // World texts drawn last frame: when each first appeared (game time).
    struct Appearance {
        std::weak_ptr<char> life;
        double since;
    };
    std::map<const void*, Appearance> textSeen_;
};

} // namespace gyrix
