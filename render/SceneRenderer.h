#pragma once

#include "render/Canvas.h"
#include "render/Font.h"
#include "render/ShaderProgram.h"

#include <array>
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
// sun, whose shadow map (a frame behind) lets the tops cast shadows, and the
// sky; images placed in the world (objects with an Image and no
// RectTransform: health bars) and ParticleEffect bursts; then, facing the
// screen, the texts placed in the world (score pop-ups), which pop in as
// they appear.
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
    // Adds the patch of ground, at that height, where a top placed by `model`
    // can cast its shadow.
    void addShadeArea(const glm::mat4& model, float ground);
    void drawBatch(const Batch& batch) const;
    glm::mat4 lightViewProjection(const Camera& camera) const;
    // Sets this frame's view and light in a world shader.
    void useLight(const ShaderProgram& program);
    // Lays out the octagons the tops are drawn in, on the screen and in the
    // shadow map drawn this frame, and the part of the map they cover.
    void placeTops();
    // Tops [first, first + count) of the octagons laid out: the screen's,
    // then the shadow map's.
    void drawTops(size_t first, size_t count) const;
    void drawShadowMap();
    void drawMeshes();
    void drawGroundRings();
    void drawShadePatches();
    void drawWorldImages(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawParticles(Engine& engine, Canvas& canvas, const Camera& camera);
    void drawWorldTexts(Engine& engine, Canvas& canvas, Font& font, const Camera& camera,
                        glm::ivec2 viewport);

    std::unique_ptr<ShaderProgram> lit_, flat_, shade_, sky_, ring_, top_, topDepth_;
    std::map<std::string, GpuMesh, std::less<>> meshes_;
    GLuint skyVao_ = 0;
    GLuint shadeVao_ = 0, shadeVbo_ = 0;
    GLuint instanceVbo_ = 0;
    GLuint ringVao_ = 0, ringVbo_ = 0;
    GLuint topVao_ = 0, topVbo_ = 0;
    // Where the tops' shadows can fall: rectangles of ground, along the sun's
    // direction over it and across.
    struct ShadeArea {
        float ground; // height
        glm::vec2 min, max;
    };
    // The sun's view of the tops. Two are kept: the screen reads the one the
    // frame before drew while this frame's is drawn. A software renderer
    // otherwise stops at the first read to finish the map, idle while it
    // does; so the tops' shadows run a frame behind them.
    struct ShadowMap {
        GLuint fbo = 0, texture = 0;
        glm::mat4 lightViewProjection{1.0f};
        // The part drawn, in texels; the rest is left as it was, and the
        // lookups take it for sunlit.
        glm::ivec2 min{0}, max{0};
        std::vector<ShadeArea> shadeAreas;
        const Camera* camera = nullptr; // drawn for
        std::weak_ptr<char> cameraLife;
    };
    std::array<ShadowMap, 2> shadowMaps_;
    size_t drawing_ = 0; // this frame's map; the other is read
    // The map drawn last frame, empty when that was for another camera.
    ShadowMap& shadowRead();
    std::vector<Instance> instances_;
    // The tops of the frame, the opaque ones first, and a corner of the
    // octagon one is drawn in.
    std::vector<Top> tops_;
    size_t opaqueTops_ = 0;
    struct TopCorner {
        glm::vec2 corner;
        glm::vec4 toLocal[3]; // the rows of the world-to-top transform
        glm::vec4 color, accent;
        float emission;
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
