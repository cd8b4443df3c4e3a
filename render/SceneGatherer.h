#pragma once

#include "render/DrawList.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gyrix {

class Camera;
class Engine;
class MeshRenderer;
struct RaycastHit;

// Gathers what the main camera (shaken by CameraShake) sees of the world
// into a DrawList, with no GL: every active MeshRenderer in its object's
// transform, a top turned by its drawn spin and wobble, the ring of its
// accent colour on the ground below it and the patch of ground its shadow
// can fall on (where a ray down finds ground), and the two tops likeliest to
// shadow it; images placed in the world (objects with an Image and no
// RectTransform: health bars) and ParticleEffect bursts; and the texts
// placed in the world (score pop-ups), which pop in as they appear.
//
// A world image is a card square to the camera, so it reads from any view:
// centred on its object, 1 x 1 metre at scale 1 (x across, y up), a partial
// fill growing from the viewer's left. Only its position and scale count,
// not its rotation. A world text sits centred on its object's position, at
// its font size in pixels.
class SceneGatherer {
public:
    SceneGatherer();

    // This frame's list, replacing what `list` held. Keeps, from frame to
    // frame, when each world text appeared and which scene problems the log
    // has heard of.
    void gather(Engine& engine, DrawList& list);

private:
    // A top as drawn: its placement (turned by its spin and wobble) and look.
    struct Top {
        glm::mat4 model;
        glm::vec4 color, accent;
        float emission;
    };
    // Where the tops' shadows can fall: rectangles of ground, along the sun's
    // direction over it and across, each for one opaque top.
    struct ShadeArea {
        float ground; // height
        glm::vec2 min, max;
        size_t top; // in tops_
    };
    // The rows of a world-to-top transform.
    using TopRows = std::array<glm::vec4, 3>;

    // Scene problems show every frame; the log hears of each (a shape or
    // material name) once, naming the first object that has it.
    void reportOnce(const std::string& what, const std::string& problem);
    // The mesh copies into batches: the opaque ones by shape, the
    // see-through ones back to front, one batch each; and the tops.
    void collectMeshes(Engine& engine, const Camera& camera, DrawList& list);
    // The ring of the top's side on the ground below it, while it is near.
    void addGroundRing(const MeshRenderer& top, const RaycastHit& ground, DrawList& list);
    // Adds the patch of ground, at that height, where the top tops_[top] can
    // cast its shadow.
    void addShadeArea(size_t top, float ground);
    // Lays out the octagons the tops are drawn in, each with the tops that
    // may shadow it.
    void placeTops(DrawList& list);
    void placeShadePatches(DrawList& list);
    void collectWorldImages(Engine& engine, const Camera& camera, DrawList& list);
    void collectParticles(Engine& engine, const Camera& camera, DrawList& list);
    void collectWorldTexts(Engine& engine, const Camera& camera, DrawList& list);

    std::vector<glm::vec3> topHull_; // a top lies within these points' hull
    // The tops of the frame, the opaque ones first, and their world-to-top
    // transforms.
    std::vector<Top> tops_;
    std::vector<TopRows> topToLocal_;
    std::vector<ShadeArea> shadeAreas_;
    std::set<std::string> reported_; // what reportOnce has logged
    // World texts gathered last frame: when each first appeared (game time).
    struct Appearance {
        std::weak_ptr<char> life;
        double since;
    };
    std::map<const void*, Appearance> textSeen_;
};

} // namespace gyrix
