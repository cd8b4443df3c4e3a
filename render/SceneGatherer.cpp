#include "render/SceneGatherer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visuals/CameraShake.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/ParticleEffect.h"
#include "render/SunView.h"
#include "render/TopShape.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <numbers>
#include <tuple>

namespace gyrix {

namespace {

using Shape = DrawList::Shape;

// A top's ring lies this far above the ground it stands over; its shadow is
// drawn a little higher, over the ring.
constexpr float ringLift = 0.012f, shadeLift = 0.02f;
// Each later patch of shadow is drawn this much lower than the one before,
// so the depth test keeps it off pixels that one has darkened already.
constexpr float shadeStep = 0.001f;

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

// The first solid thing below a top that is not part of it: where its ring
// and its shadow lie.
std::optional<RaycastHit> groundBelow(Engine& engine, const MeshRenderer& top) {
    // As far down as a top's shadow is drawn.
    constexpr float reach = 20.0f;
    const GameObject* root = &top.gameObject();
    while (root->transform().parent())
        root = &root->transform().parent()->gameObject();
    for (const RaycastHit& hit :
         Physics::raycastAll(engine, {top.transform().position(), {0, -1, 0}}, reach, false)) {
        const GameObject* hitRoot = hit.gameObject;
        while (hitRoot->transform().parent())
            hitRoot = &hitRoot->transform().parent()->gameObject();
        if (hitRoot != root) return hit;
    }
    return std::nullopt;
}

bool isWorldWidget(const Component& c) {
    return c.isActiveAndEnabled() && !c.gameObject().getComponent<RectTransform>();
}

// The shape a MeshRenderer names; none for a name that is no shape.
std::optional<Shape> shapeNamed(const std::string& name) {
    if (name == "top") return Shape::Top;
    for (size_t i = 0; i < DrawList::meshNames.size(); ++i)
        if (name == DrawList::meshNames[i]) return Shape(i);
    return std::nullopt;
}

} // namespace

SceneGatherer::SceneGatherer() {
    // Eight corners round each circle of the top's outline, on a circle
    // wide enough that the octagon holds it.
    for (const TopShape::Band& band : TopShape::bands())
        for (glm::vec2 circle : {band.low, band.high})
            for (int k = 0; k < 8; ++k) {
                float a = std::numbers::pi_v<float> * float(k) / 4.0f;
                float reach = circle.x / std::cos(std::numbers::pi_v<float> / 8.0f);
                topHull_.emplace_back(reach * std::cos(a), circle.y, reach * std::sin(a));
            }
}

void SceneGatherer::gather(Engine& engine, DrawList& list) {
    list.instances.clear();
    list.opaque.clear();
    list.clear.clear();
    list.topCorners.clear();
    list.opaqueTops = 0;
    list.ringCorners.clear();
    list.shadeCorners.clear();
    list.cards.clear();
    list.specks.clear();
    list.labels.clear();
    const Camera* camera = Camera::main(engine);
    list.camera = camera != nullptr;
    if (!camera) return;
    glm::vec2 shake = engine.context<CameraShake>().offset();
    const Transform& eye = camera->transform();
    glm::mat4 shaken =
        glm::translate(glm::mat4(1.0f), -(eye.right() * shake.x + eye.up() * shake.y));
    list.viewProjection = camera->projectionMatrix() * camera->viewMatrix() * shaken;
    list.inverseViewProjection = glm::inverse(list.viewProjection);
    list.eye = eye.position();
    collectMeshes(engine, *camera, list);
    placeTops(list);
    placeShadePatches(list);
    collectWorldImages(engine, *camera, list);
    collectParticles(engine, *camera, list);
    collectWorldTexts(engine, *camera, list);
}

void SceneGatherer::reportOnce(const std::string& what, const std::string& problem) {
    if (reported_.insert(what).second) Log::get().error(problem);
}

void SceneGatherer::collectMeshes(Engine& engine, const Camera& camera, DrawList& list) {
    struct Item {
        Shape shape;
        glm::mat4 model;
        glm::vec4 color, accent;
        float emission;
        float depth; // along the view, for drawing see-through ones back to front
        DrawList::Instance instance() const {
            return {model, glm::inverseTranspose(glm::mat3(model)), color, emission};
        }
        Top top() const { return {model, color, accent, emission}; }
    };
    std::vector<Item> opaque, clear;
    tops_.clear();
    shadeAreas_.clear();
    std::vector<MaterialLibrary*> libraries = engine.findObjectsOfType<MaterialLibrary>();
    float clock = float(engine.time().time());
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        std::optional<Shape> shape = shapeNamed(r->mesh);
        if (!shape) {
            reportOnce(
                "shape " + r->mesh,
                "render: '" + r->gameObject().name + "' asks for the shape '" + r->mesh +
                    "', which is none of box, cylinder, sphere, top, plane; it is not drawn");
            continue;
        }
        bool isTop = *shape == Shape::Top;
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
        glm::mat4 model = r->transform().localToWorld();
        if (isTop) {
            // The tip stays where it stands while the top leans and turns.
            const glm::vec3 tip(0, TopShape::tip, 0);
            glm::vec3 lean(std::cos(clock * 9.0f), 0, std::sin(clock * 9.0f));
            float tilt = r->wobble * 0.25f;
            model = model * glm::translate(glm::mat4(1.0f), tip) *
                    glm::rotate(glm::mat4(1.0f), tilt, glm::cross(glm::vec3(0, 1, 0), lean)) *
                    glm::translate(glm::mat4(1.0f), -tip) *
                    glm::rotate(glm::mat4(1.0f), r->spinAngle(), glm::vec3(0, 1, 0));
        }
        Item item{*shape,    model,    color,
                  r->accent, emission, toView(camera, r->transform().position()).z};
        if (isTop && color.a >= 0.999f)
            tops_.push_back(item.top());
        else
            (color.a < 0.999f ? clear : opaque).push_back(item);
        if (!isTop) continue;
        if (auto ground = groundBelow(engine, *r)) {
            if (r->accent.a > 0) addGroundRing(*r, *ground, list);
            // Only opaque tops cast shadows.
            if (color.a >= 0.999f) addShadeArea(tops_.size() - 1, ground->point.y);
        }
    }
    // Opaque copies of a shape go together, mirrored ones apart; see-through
    // ones back to front, each alone.
    auto mirrored = [](const Item& i) { return glm::determinant(glm::mat3(i.model)) < 0; };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
        return std::tuple(a.shape, mirrored(a)) < std::tuple(b.shape, mirrored(b));
    });
    for (const Item& item : opaque) {
        bool m = mirrored(item);
        if (list.opaque.empty() || list.opaque.back().shape != item.shape ||
            list.opaque.back().mirrored != m)
            list.opaque.push_back({item.shape, m, list.instances.size(), 0});
        list.instances.push_back(item.instance());
        ++list.opaque.back().count;
    }
    std::stable_sort(clear.begin(), clear.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // The opaque tops first, then the see-through ones in their turn.
    list.opaqueTops = tops_.size();
    for (const Item& item : clear) {
        bool isTop = item.shape == Shape::Top;
        list.clear.push_back(
            {item.shape, mirrored(item), isTop ? tops_.size() : list.instances.size(), 1});
        if (isTop)
            tops_.push_back(item.top());
        else
            list.instances.push_back(item.instance());
    }
}

void SceneGatherer::addGroundRing(const MeshRenderer& top, const RaycastHit& ground,
                                  DrawList& list) {
    // The side's ring fades as the top leaves the ground.
    constexpr float fadeHeight = 1.5f;
    glm::vec3 scale = glm::abs(top.transform().lossyScale());
    float height = std::max(0.0f, ground.distance + TopShape::tip * scale.y);
    if (height >= fadeHeight) return;
    glm::vec3 centre = ground.point + glm::vec3(0, ringLift, 0);
    float radius = 0.6f * std::max(scale.x, scale.z);
    glm::vec4 color(glm::vec3(top.accent), 1.0f - height / fadeHeight);
    for (glm::vec2 across : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1),
                             glm::vec2(-1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        list.ringCorners.push_back(
            {centre + glm::vec3(across.x, 0, across.y) * radius, across, color});
}

void SceneGatherer::addShadeArea(size_t top, float ground) {
    // The top's bounds cast along the sun's rays onto the level of the
    // ground below it, a little wider so no edge of the shadow is cut.
    constexpr float margin = 0.1f;
    SunView::Box box = SunView::cast(topHull_, tops_[top].model, ground);
    shadeAreas_.push_back({ground, box.min - margin, box.max + margin, top});
}

void SceneGatherer::placeTops(DrawList& list) {
    // The octagon a top's bounds fall in, in normalised device coordinates:
    // bounded across, up, and along both diagonals, it leaves out the
    // corners of the rectangle, where a ray would be followed for nothing.
    // The whole screen when part of the bounds lies behind the eye.
    auto covered = [this, &list](const glm::mat4& model, float margin) {
        glm::mat4 toClip = list.viewProjection * model;
        glm::vec4 low(std::numeric_limits<float>::max()), high(-low);
        for (const glm::vec3& corner : topHull_) {
            glm::vec4 clip = toClip * glm::vec4(corner, 1.0f);
            if (clip.w <= 1e-4f) {
                low = glm::vec4(-1, -1, -2, -2);
                high = -low;
                break;
            }
            glm::vec2 at = glm::vec2(clip) / clip.w;
            glm::vec4 bounds(at, at.x + at.y, at.x - at.y);
            low = glm::min(low, bounds);
            high = glm::max(high, bounds);
        }
        low -= glm::vec4(margin, margin, 1.5f * margin, 1.5f * margin);
        high += glm::vec4(margin, margin, 1.5f * margin, 1.5f * margin);
        // Each corner where two neighbouring sides meet, round the octagon.
        return std::array<glm::vec2, 8>{
            glm::vec2(high.x, high.z - high.x), glm::vec2(high.z - high.y, high.y),
            glm::vec2(low.w + high.y, high.y),  glm::vec2(low.x, low.x - low.w),
            glm::vec2(low.x, low.z - low.x),    glm::vec2(low.z - low.y, low.y),
            glm::vec2(high.w + low.y, low.y),   glm::vec2(high.x, high.x - high.w)};
    };
    // Every corner of a top carries the same placement and look.
    topToLocal_.clear();
    for (const Top& top : tops_) {
        glm::mat4 toLocal = glm::transpose(glm::affineInverse(top.model));
        topToLocal_.push_back({toLocal[0], toLocal[1], toLocal[2]});
    }
    // And the two opaque tops likeliest to shadow it (SunView::casters).
    // Where there are fewer, a top far off stands in, which shadows nothing.
    const TopRows farOff{glm::vec4(1, 0, 0, 1e4f), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0)};
    std::vector<SunView::Box> seen;
    for (const Top& top : tops_)
        seen.push_back(SunView::cast(topHull_, top.model, 0.0f));
    for (size_t i = 0; i < tops_.size(); ++i) {
        std::vector<size_t> near =
            SunView::casters(seen, list.opaqueTops, i, DrawList::casterSlots);
        DrawList::TopCorner look{{}, {}, tops_[i].color, tops_[i].accent, tops_[i].emission, {}};
        std::copy(topToLocal_[i].begin(), topToLocal_[i].end(), look.toLocal);
        for (size_t k = 0; k < DrawList::casterSlots; ++k) {
            const TopRows& rows = k < near.size() ? topToLocal_[near[k]] : farOff;
            std::copy(rows.begin(), rows.end(), look.casters + 3 * k);
        }
        // A pixel's worth more on every side, so no edge of a top is cut.
        std::array<glm::vec2, 8> corners = covered(tops_[i].model, 0.004f);
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            for (size_t corner : {size_t(0), k, k + 1}) {
                look.corner = corners[corner];
                list.topCorners.push_back(look);
            }
    }
}

void SceneGatherer::placeShadePatches(DrawList& list) {
    // Highest ground first, and each patch drawn lower than the one before:
    // a later patch is then behind every earlier one, and where they overlap
    // the depth test lets a pixel darken only once.
    std::stable_sort(shadeAreas_.begin(), shadeAreas_.end(),
                     [](const ShadeArea& a, const ShadeArea& b) { return a.ground > b.ground; });
    for (size_t i = 0; i < shadeAreas_.size(); ++i) {
        const ShadeArea& s = shadeAreas_[i];
        float lift = shadeLift + float(shadeAreas_.size() - i) * shadeStep;
        auto corner = [&](float u, float v) {
            glm::vec2 ground = SunView::fromFrame({u, v});
            const TopRows& rows = topToLocal_[s.top];
            return DrawList::ShadeCorner{glm::vec4(ground.x, s.ground, ground.y, lift),
                                         {rows[0], rows[1], rows[2]}};
        };
        DrawList::ShadeCorner a = corner(s.min.x, s.min.y), b = corner(s.max.x, s.min.y),
                              c = corner(s.max.x, s.max.y), d = corner(s.min.x, s.max.y);
        list.shadeCorners.insert(list.shadeCorners.end(), {a, b, c, a, c, d});
    }
}

void SceneGatherer::collectWorldImages(Engine& engine, const Camera& camera, DrawList& list) {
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
        list.cards.push_back({facingCamera(camera, t.position()), half, item.image->color,
                              std::min(half.x, half.y), item.image->fillAmount()});
    }
}

void SceneGatherer::collectParticles(Engine& engine, const Camera& camera, DrawList& list) {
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
            list.specks.push_back({facingCamera(camera, at), radius, color});
        }
    }
}

void SceneGatherer::collectWorldTexts(Engine& engine, const Camera& camera, DrawList& list) {
    constexpr float popSeconds = 0.25f;
    double now = engine.time().time();
    std::map<const void*, Appearance> seen;
    for (Text* text : engine.findObjectsOfType<Text>()) {
        if (!isWorldWidget(*text) || text->text.empty()) continue;
        // A label pops in: it grows past its size and settles back, rising a
        // little as it does.
        auto previous = textSeen_.find(text);
        double since = previous != textSeen_.end() && !previous->second.life.expired()
                           ? previous->second.since
                           : now;
        seen[text] = {text->lifeToken(), since};
        float age = std::min(1.0f, float(now - since) / popSeconds);
        float pop =
            1.0f + 0.15f * std::sin(std::numbers::pi_v<float> * age) - 0.4f * (1 - age) * (1 - age);
        glm::vec3 at = camera.WorldToScreenPoint(text->transform().position());
        if (at.z <= camera.nearClipPlane) continue;
        glm::vec2 centre = glm::vec2(at) + glm::vec2(0, 12.0f * age);
        list.labels.push_back({centre, pop, text->text, text->fontSize, text->color});
    }
    textSeen_ = std::move(seen);
}

} // namespace gyrix
