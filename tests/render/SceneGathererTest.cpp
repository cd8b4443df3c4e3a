/*
 * Checks how SceneGatherer turns an engine's objects into the DrawList that is drawn from. Each
 * test fills a World with shapes, tops, ground or images, gathers once or more, and reads the
 * list's batches, corners, cards and labels. The order of entries matters as much as their
 * content: opaque copies come in batches, see-through ones back to front, and shadow patches from
 * the highest ground down. The same gatherer and list are used again on a second gather, so the
 * tests also show what is replaced and what is remembered between frames.
 */
#include "render/SceneGatherer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/MeshRenderer.h"
#include "render/SunView.h"
#include "render/TopShape.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <gtest/gtest.h>

namespace gyrix {
namespace {

using Shape = DrawList::Shape;

// A world seen by a main camera up and behind the origin, looking at it.
struct World {
    Engine engine;
    // Holds what is logged while the World lives, so a test can count how often a message came.
    LogCapture log;
    SceneGatherer gatherer;
    DrawList list;
    // Owned by the engine; kept so that a test can take the camera's tag away.
    GameObject* eye;

    World() {
        // Comes before any object is made: the ground under a top is found through colliders.
        installPhysics(engine);
        Screen::of(engine).setSize(720, 1280);
        eye = &engine.createObject("eye");
        eye->tag = "MainCamera";
        eye->addComponent<Camera>();
        // Looks along +z and down, so of two things on the z axis the one with the greater z is
        // farther away. The see-through order below relies on this.
        eye->transform().setPosition({0, 8, -8});
        eye->transform().lookAt({0, 0, 0});
    }
    MeshRenderer& thing(const char* name, const char* mesh, glm::vec3 at,
                        glm::vec4 color = glm::vec4(1.0f)) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.color = color;
        return r;
    }
    // Solid ground whose top is at `height`, under x, z in -10..10.
    void ground(float height) {
        GameObject& o = engine.createObject("ground");
        // The box is 1 high and placed by its middle, so height 0 puts the middle at -0.5 and the
        // top face at 0.
        o.transform().setPosition({0, height - 0.5f, 0});
        o.addComponent<BoxCollider>().size = {20, 1, 20};
    }
    // A top standing with its tip `lift` above the ground at height 0.
    MeshRenderer& top(const char* name, glm::vec3 at, float lift = 0.0f, float alpha = 1.0f) {
        // The shape's origin lies above its tip, so it is raised by -tip to bring the tip down to
        // at.y + lift. On ground at height 1, pass 1 as at.y.
        MeshRenderer& r = thing(name, "top", at + glm::vec3(0, -TopShape::tip + lift, 0),
                                {0.8f, 0.2f, 0.2f, alpha});
        // The accent's alpha is 1, which asks for a ring; a test sets it to 0 for a top of no
        // side.
        r.accent = {0, 0, 1, 1};
        return r;
    }
    const DrawList& gather() {
        gatherer.gather(engine, list);
        return list;
    }
};

TEST(SceneGatherer, NothingWithoutAMainCamera) {
    World w;
    w.thing("box", "box", {0, 0, 0});
    w.top("top", {1, 0, 0});
    // Both objects could be drawn, so the missing tag alone must leave the list empty.
    w.eye->tag = "Untagged";
    w.gather();
    EXPECT_FALSE(w.list.camera);
    EXPECT_TRUE(w.list.instances.empty());
    EXPECT_TRUE(w.list.opaque.empty());
    EXPECT_TRUE(w.list.topCorners.empty());
}

TEST(SceneGatherer, MeshesBatchByShapeAndSeeThroughOnesGoBackToFront) {
    World w;
    const glm::vec4 nearColor(1, 0, 0, 0.5f), farColor(0, 0, 1, 0.5f);
    // Made in a mixed order, so that the batches cannot come out right by creation order alone.
    w.thing("sphere", "sphere", {0, 0, 3});
    w.thing("box a", "box", {1, 0, 0});
    w.thing("near glass", "box", {0, 0, -4}, nearColor);
    // A negative scale turns the triangles' winding round. Culling by winding would then drop the
    // wrong faces, so this box needs a batch apart from the other boxes.
    w.thing("mirrored box", "box", {2, 0, 0}).transform().localScale = {-1, 1, 1};
    w.thing("plane", "plane", {0, 0, 0});
    w.thing("box b", "box", {3, 0, 0});
    w.thing("far glass", "box", {0, 0, 4}, farColor);
    w.gather();
    ASSERT_TRUE(w.list.camera);
    struct Want {
        Shape shape;
        bool mirrored;
        size_t count;
    };
    const Want want[] = {{Shape::Box, false, 2},
                         {Shape::Box, true, 1},
                         {Shape::Plane, false, 1},
                         {Shape::Sphere, false, 1}};
    ASSERT_EQ(w.list.opaque.size(), std::size(want));
    size_t next = 0;
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.list.opaque[i].shape, want[i].shape);
        EXPECT_EQ(w.list.opaque[i].mirrored, want[i].mirrored);
        // The batches lie end to end: they start at 0, 2, 3 and 4, and next ends at 5.
        EXPECT_EQ(w.list.opaque[i].first, next);
        EXPECT_EQ(w.list.opaque[i].count, want[i].count);
        next += want[i].count;
    }
    // A copy carries its placement and the normals' transform with it.
    const DrawList::Instance& a = w.list.instances[w.list.opaque[0].first];
    // Within a batch the copies keep the order they were made in, so box a at x 1 comes first.
    EXPECT_EQ(glm::vec3(a.model[3]), glm::vec3(1, 0, 0));
    const DrawList::Instance& mirrored = w.list.instances[w.list.opaque[1].first];
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling,
    // which the model matrix itself would not.
    EXPECT_EQ(mirrored.normal, glm::inverseTranspose(glm::mat3(mirrored.model)));
    // The far glass first, each alone, after the opaque copies.
    ASSERT_EQ(w.list.clear.size(), 2u);
    // The near glass was made first, so only sorting by distance can put the far one ahead.
    EXPECT_EQ(w.list.instances[w.list.clear[0].first].color, farColor);
    EXPECT_EQ(w.list.instances[w.list.clear[1].first].color, nearColor);
    EXPECT_EQ(w.list.clear[0].first, next);
    EXPECT_EQ(w.list.instances.size(), next + 2);
    EXPECT_TRUE(w.list.topCorners.empty());
}

TEST(SceneGatherer, ATopHasItsRingAndShadowOnTheGroundBelowIt) {
    struct Case {
        const char* what;
        bool ground;
        // accent is the alpha of the accent colour, not a colour of its own.
        float lift, alpha, accent;
        float ringAlpha; // 0: no ring
        bool shadow;
    };
    for (const Case& c : {Case{"standing", true, 0.0f, 1.0f, 1.0f, 1.0f, true},
                          Case{"half way up the ring's fade", true, 0.75f, 1.0f, 1.0f, 0.5f, true},
                          Case{"too high for a ring", true, 2.0f, 1.0f, 1.0f, 0.0f, true},
                          Case{"no side's colour", true, 0.0f, 1.0f, 0.0f, 0.0f, true},
                          Case{"see-through", true, 0.0f, 0.5f, 1.0f, 1.0f, false},
                          Case{"no ground below", false, 0.0f, 1.0f, 1.0f, 0.0f, false}}) {
        SCOPED_TRACE(c.what);
        World w;
        Engine& e = w.engine;
        if (c.ground) w.ground(0.0f);
        // Each case changes one thing from the first: a lift weakens and then removes the ring but
        // keeps the shadow, a see-through top keeps its ring but casts none, and no ground means
        // neither.
        MeshRenderer& r = w.top("top", {0, 0, 0}, c.lift, c.alpha);
        r.accent.a = c.accent;
        // A collider of the top's own is not the ground.
        GameObject& foot = e.createObject("foot");
        // In the case without ground this is the only collider there is, so mistaking it for the
        // ground would bring up a ring and a shadow.
        foot.transform().setParent(&r.transform(), false);
        foot.transform().localPosition = {0, -0.2f, 0};
        foot.addComponent<BoxCollider>().size = glm::vec3(0.2f);
        w.gather();
        EXPECT_EQ(w.list.topCorners.size(), DrawList::cornersPerTop);
        // A see-through top still has its corners in topCorners, but is drawn through an entry in
        // clear instead of being counted among the opaque tops.
        EXPECT_EQ(w.list.opaqueTops, c.alpha < 1 ? 0u : 1u);
        EXPECT_EQ(w.list.clear.size(), c.alpha < 1 ? 1u : 0u);
        if (c.alpha < 1) {
            EXPECT_EQ(w.list.clear[0].shape, Shape::Top);
        }
        if (c.ringAlpha > 0) {
            // Six corners are the two triangles of one flat square. The height is allowed 0.05 of
            // play, as the ring need not lie exactly in the ground.
            ASSERT_EQ(w.list.ringCorners.size(), 6u);
            EXPECT_NEAR(w.list.ringCorners[0].color.a, c.ringAlpha, 1e-3f);
            EXPECT_NEAR(w.list.ringCorners[0].position.y, 0.0f, 0.05f);
        } else {
            EXPECT_TRUE(w.list.ringCorners.empty());
        }
        EXPECT_EQ(w.list.shadeCorners.size(), c.shadow ? 6u : 0u);
    }
}

TEST(SceneGatherer, ShadowPatchesGoHighestGroundFirstEachLower) {
    World w;
    w.ground(0.0f);
    GameObject& step = w.engine.createObject("step");
    // 1 high with its middle at 0.5, so its top face is at height 1, where the second top stands.
    step.transform().setPosition({4, 0.5f, 0});
    step.addComponent<BoxCollider>().size = {2, 1, 2};
    // The lower top is made first, so creation order would give the wrong result.
    w.top("low", {-4, 0, 0});
    w.top("high", {4, 1, 0});
    w.gather();
    ASSERT_EQ(w.list.shadeCorners.size(), 12u);
    EXPECT_NEAR(w.list.shadeCorners[0].place.y, 1.0f, 1e-4f);
    // Corner 6 begins the second patch, since each patch has six.
    EXPECT_NEAR(w.list.shadeCorners[6].place.y, 0.0f, 1e-4f);
    EXPECT_GT(w.list.shadeCorners[0].place.w, w.list.shadeCorners[6].place.w);
    // Each patch carries its own top's transform into the top's space.
    EXPECT_EQ(w.list.shadeCorners[0].toLocal[0],
              w.list.topCorners[DrawList::cornersPerTop].toLocal[0]);
}

TEST(SceneGatherer, ATopIsDrawnInAnOctagonAroundItWithTheTopsThatMayShadowIt) {
    World w;
    w.ground(0.0f);
    // The sun's direction flattened onto the ground, made 0.6 long: near enough for the second
    // top's shadow to reach the first.
    glm::vec2 sunward = glm::normalize(glm::vec2(SunView::toSun.x, SunView::toSun.z)) * 0.6f;
    w.top("shadowed", {0, 0, 0});
    w.top("sunward", {sunward.x, 0, sunward.y});
    w.top("far off", {8, 0, 8});
    w.gather();
    ASSERT_EQ(w.list.topCorners.size(), 3 * DrawList::cornersPerTop);
    // The first corner stands for its whole top, as all corners of one top carry the same look.
    // Index 0 is the shadowed top, 1 the sunward one and 2 the one far off.
    auto first = [&](size_t top) { return w.list.topCorners[top * DrawList::cornersPerTop]; };
    // The sunward top is the first that may shadow the other.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(first(0).casters[row], first(1).toLocal[row]);
    // None may shadow the one far off: a top out of reach stands in.
    for (size_t slot = 0; slot < DrawList::casterSlots; ++slot)
        EXPECT_GT(first(2).casters[3 * slot].w, 1000.0f);
    // Every corner of one top carries the same look, and the octagon holds
    // the top's middle on the screen.
    glm::vec4 clip = w.list.viewProjection * glm::vec4(0, -TopShape::tip, 0, 1);
    glm::vec2 middle = glm::vec2(clip) / clip.w, low(1e9f), high(-1e9f);
    for (size_t k = 0; k < DrawList::cornersPerTop; ++k) {
        const DrawList::TopCorner& corner = w.list.topCorners[k];
        EXPECT_EQ(corner.toLocal[0], first(0).toLocal[0]);
        EXPECT_EQ(corner.color, first(0).color);
        low = glm::min(low, corner.corner);
        high = glm::max(high, corner.corner);
    }
    // Compares with the corners' bounding box, not with the octagon's slanted sides.
    EXPECT_LT(low.x, middle.x);
    EXPECT_LT(low.y, middle.y);
    EXPECT_GT(high.x, middle.x);
    EXPECT_GT(high.y, middle.y);
}

TEST(SceneGatherer, UnknownShapesAreLeftOutAndMaterialsFallBackOnceLogged) {
    World w;
    w.thing("blob", "blob", {0, 0, 0});
    MeshRenderer& tinted = w.thing("tinted", "box", {1, 0, 0}, {0.3f, 0.4f, 0.5f, 1});
    // No MaterialLibrary exists in this World, so the name cannot be found and the renderer's own
    // colour must be used.
    tinted.material = "Gold";
    w.gather();
    // The second gather must replace the first one's copies, not add to them, and must not log
    // either message again.
    w.gather();
    ASSERT_EQ(w.list.instances.size(), 1u);
    EXPECT_EQ(w.list.instances[0].color, glm::vec4(0.3f, 0.4f, 0.5f, 1));
    EXPECT_EQ(w.log.count("'blob' asks for the shape 'blob'"), 1u);
    EXPECT_EQ(w.log.count("no MaterialLibrary holds the material 'Gold' of 'tinted'"), 1u);
}

TEST(SceneGatherer, WorldImagesAreCardsAndWorldTextsPopIn) {
    World w;
    GameObject& bar = w.engine.createObject("bar");
    bar.transform().setPosition({0, 1, 0});
    // A card's half size is half the scale: 2 by 0.5 gives 1 by 0.25.
    bar.transform().localScale = {2, 0.5f, 1};
    bar.addComponent<Image>().color = {0, 1, 0, 1};
    GameObject& panel = w.engine.createObject("panel");
    // The RectTransform makes this image part of the interface, so it must not become a card.
    panel.addComponent<RectTransform>();
    panel.addComponent<Image>();
    GameObject& label = w.engine.createObject("label");
    auto& text = label.addComponent<Text>();
    text.text = "+30K";
    text.fontSize = 40;
    w.gather();
    ASSERT_EQ(w.list.cards.size(), 1u);
    EXPECT_EQ(w.list.cards[0].half, glm::vec2(1, 0.25f));
    EXPECT_EQ(w.list.cards[0].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(glm::vec3(w.list.cards[0].model[3]), glm::vec3(0, 1, 0));
    ASSERT_EQ(w.list.labels.size(), 1u);
    EXPECT_EQ(w.list.labels[0].text, "+30K");
    EXPECT_EQ(w.list.labels[0].pixelSize, 40);
    EXPECT_NEAR(w.list.labels[0].pop, 0.6f, 1e-4f); // small as it appears
    glm::vec2 appeared = w.list.labels[0].centre;
    // A third of a second in all, enough for the label to reach full size and rise by 12.
    for (int i = 0; i < 20; ++i)
        w.engine.frame(1.0f / 60.0f);
    w.gather();
    ASSERT_EQ(w.list.labels.size(), 1u);
    EXPECT_NEAR(w.list.labels[0].pop, 1.0f, 1e-4f); // settled
    EXPECT_NEAR(w.list.labels[0].centre.y - appeared.y, 12.0f, 1e-3f);
    // A new text in its place pops in anew.
    w.engine.destroy(label);
    w.engine.frame(1.0f / 60.0f);
    // It has the old label's name, so the pop must not be remembered by name, or this text would
    // start at full size.
    w.engine.createObject("label").addComponent<Text>().text = "+10K";
    w.gather();
    ASSERT_EQ(w.list.labels.size(), 1u);
    EXPECT_NEAR(w.list.labels[0].pop, 0.6f, 1e-4f);
}

} // namespace
} // namespace gyrix
