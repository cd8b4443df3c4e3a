#pragma once

#include "render/Canvas.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/ShaderProgram.h"

#include <array>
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
// sun, whose light the tops hold back (their shadows on the ground and on
// one another, traced per pixel), and the sky; images placed in the world
// (objects with an Image and no RectTransform: health bars) and
// ParticleEffect bursts; then, facing the screen, the texts placed in the
// world (score pop-ups), which pop in as they appear.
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

    // Gathers the world the main camera sees and lays out what is drawn of it.
    void prepare(Engine& engine);
    // The sky over the whole screen (clearing its depth), then the world
    // prepared, if there is a main camera. `labels` sets the world texts;
    // the viewport is the screen's size in pixels.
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
        float emission;
    };
    // A top as drawn: its placement (turned by its spin and wobble) and look.
    struct Top {
        glm::mat4 model;
        glm::vec4 color, accent;
        float emission;
    };
    // Copies of one mesh drawn in one go.
    struct Batch {
        const GpuMesh* mesh; // none for tops, then first and count are in tops_
        bool mirrored;       // a mirroring placement turns its triangles the other way
        size_t first, count; // in instances_
    };

    SceneRenderer() = default;
    // A software renderer compiles a shader anew for each state it is first
    // drawn in, during that draw: a frame that first shows a fading top or a
    // hit effect would stall for it. Every pass is drawn once at the start,
    // over nothing, so that those stalls come before the first frame.
    void rehearse();
    // Scene problems show every frame; the log hears of each (a shape or
    // material name) once, naming the first object that has it.
    void reportOnce(const std::string& what, const std::string& problem);
    void drawSky() const;
    // Gathers this frame's mesh copies into batches: the opaque ones by mesh,
    // the see-through ones back to front, one batch each.
    void collectMeshes(Engine& engine, const Camera& camera);
    // The ring of the top's side on the ground below it, while it is near.
    void addGroundRing(const MeshRenderer& top, const RaycastHit& ground);
    // Adds the patch of ground, at that height, where the top tops_[top] can
    // cast its shadow.
    void addShadeArea(size_t top, float ground);
    void drawBatch(const Batch& batch) const;
    // Sets this frame's view and light in a world shader.
    void useLight(const ShaderProgram& program);
    // Lays out the octagons the tops are drawn in, each with the tops that
    // may shadow it.
    void placeTops();
    // Tops [first, first + count) of the octagons laid out.
    void drawTops(size_t first, size_t count) const;
    void drawMeshes();
    void drawGroundRings();
    void drawShadePatches();
    void drawWorldImages(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawParticles(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawWorldTexts(Engine& engine, Canvas& canvas, Font& font, const Camera& camera,
                        glm::ivec2 viewport);

    std::unique_ptr<ShaderProgram> lit_, flat_, shade_, sky_, ring_, top_;
    std::map<std::string, GpuMesh, std::less<>> meshes_;
    GLuint skyVao_ = 0;
    GLuint shadeVao_ = 0, shadeVbo_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint ringVao_ = 0, ringVbo_ = 0;
    GLuint topVao_ = 0, topVbo_ = 0;
    // Where the tops' shadows can fall: rectangles of ground, along the sun's
    // direction over it and across, each for one opaque top.
    struct ShadeArea {
        float ground; // height
        glm::vec2 min, max;
        size_t top; // in tops_
    };
    std::vector<ShadeArea> shadeAreas_;
    // The rows of a world-to-top transform.
    using TopRows = std::array<glm::vec4, 3>;
    struct ShadeCorner {
        glm::vec4 place;      // a point of the ground, and how far above it the patch lies
        glm::vec4 toLocal[3]; // of the patch's top
    };
    std::vector<Instance> instances_;
    // The tops of the frame, the opaque ones first, their world-to-top
    // transforms, and a corner of the octagon one is drawn in.
    std::vector<Top> tops_;
    std::vector<TopRows> topToLocal_;
    size_t opaqueTops_ = 0;
    static constexpr size_t casterSlots = 2;
    struct TopCorner {
        glm::vec2 corner;
        glm::vec4 toLocal[3]; // the rows of the world-to-top transform
        glm::vec4 color, accent;
        float emission;
        glm::vec4 casters[3 * casterSlots]; // the rows of the tops that may shadow it
    };
    std::vector<TopCorner> topCorners_;
    std::vector<glm::vec3> topHull_; // a top lies within these points' hull
    std::vector<Batch> opaque_, clear_;
    struct RingCorner {
        glm::vec3 position;
        glm::vec2 across; // -1 to 1 across the ring's square
        glm::vec4 color;
    };
    std::vector<RingCorner> ringCorners_;
    glm::mat4 viewProjection_{1.0f}, inverseViewProjection_{1.0f};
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
