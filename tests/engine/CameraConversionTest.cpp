/*
 * Checks that a camera's screen and world conversions, rays, matrices and the choice of main
 * camera agree with one another. The fixture's camera() turns a pose into an object with a Camera
 * in the test's own engine, and the test compares converted points with values worked out by hand
 * or with the way back. Screen points are pixels in x and y, with the depth along the camera's
 * forward axis in z.
 */
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace gyrix;

namespace {

struct CameraPose {
    glm::vec3 position;
    glm::vec3 euler; // degrees
    float fieldOfView;
};

struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera& camera(const CameraPose& pose, std::string tag = "MainCamera") {
        GameObject& o = engine.createObject("Camera");
        o.tag = std::move(tag);
        o.transform().localPosition = pose.position;
        o.transform().setEulerAngles(pose.euler);
        Camera& c = o.addComponent<Camera>();
        c.fieldOfView = pose.fieldOfView;
        return c;
    }
};

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Some tests pick a pose by index, so the order matters: the first must stay unrotated at the
// origin with 60 degrees, because the screen edges are worked out by hand for it.
const CameraPose poses[] = {
    {{0, 0, 0}, {0, 0, 0}, 60},
    {{0, 10, -10}, {45, 0, 0}, 60},     // looking down at a board
    {{3, -100, 7}, {30, 120, -10}, 40}, // rolled, far from the origin
    {{-50, -110, -80}, {60, 0, 0}, 90},
};

} // namespace

TEST_F(CameraFixture, ScreenOriginIsBottomLeftWithYUp) {
    Camera& c = camera(poses[0]);
    float tanHalf = float(std::tan(std::numbers::pi / 6));
    for (glm::vec2 size : {glm::vec2(720, 1280), glm::vec2(1280, 720)}) {
        ASSERT_TRUE(Screen::of(engine).setSize(int(size.x), int(size.y)));
        // The field of view is vertical, so the width follows from the aspect ratio: at 720 x
        // 1280, 0.577 * 720 / 1280 is about 0.325, and x = 3.25 at depth 10 lands on the right
        // edge.
        float halfWidth = tanHalf * size.x / size.y; // at depth 1
        struct Case {
            glm::vec3 world;
            glm::vec3 screen;
        } cases[] = {
            {{0, 0, 10}, {size / 2.0f, 10}},
            {{0, 10 * tanHalf, 10}, {size.x / 2, size.y, 10}},   // top edge
            {{0, -5 * tanHalf, 5}, {size.x / 2, 0, 5}},          // bottom edge
            {{10 * halfWidth, 0, 10}, {size.x, size.y / 2, 10}}, // right edge
            {{-20 * halfWidth, 0, 20}, {0, size.y / 2, 20}},     // left edge
        };
        for (const Case& k : cases)
            expectNear(c.WorldToScreenPoint(k.world), k.screen, 1e-3f);
    }
}

TEST_F(CameraFixture, ScreenAndWorldRoundTripForEveryPose) {
    const glm::vec3 points[] = {{0, -123.8f, 0}, {2.5f, -123.0f, 4}, {-3, 1, 2}, {10, 20, 30}};
    for (const CameraPose& pose : poses) {
        Camera& c = camera(pose);
        for (glm::vec3 p : points) {
            glm::vec3 s = c.WorldToScreenPoint(p);
            if (s.z <= c.nearClipPlane) continue; // behind this camera
            SCOPED_TRACE(testing::Message()
                         << "pose at y " << pose.position.y << ", point x " << p.x);
            expectNear(c.ScreenToWorldPoint(s), p, 1e-4f);
        }
    }
}

TEST_F(CameraFixture, TouchPointAtAnObjectsDepthStaysOnItsDepthPlane) {
    // How a drag keeps an object at its screen depth: the touch point turned
    // back into the world at that depth lies on the plane of the object and
    // is seen exactly under the touch.
    for (const CameraPose& pose : poses) {
        Camera& c = camera(pose);
        // Straight ahead by 12 units, so its depth is 12. Depth is measured along forward, not as
        // distance: a touch in a corner gives a world point farther away than 12 whose depth is
        // still 12.
        glm::vec3 object = c.transform().position() + c.transform().forward() * 12.0f;
        float depth = c.WorldToScreenPoint(object).z;
        for (glm::vec2 touch : {glm::vec2(0, 0), glm::vec2(100, 900), glm::vec2(719, 1279)}) {
            glm::vec3 world = c.ScreenToWorldPoint({touch, depth});
            EXPECT_NEAR(glm::dot(world - c.transform().position(), c.transform().forward()), depth,
                        1e-4f);
            expectNear(c.WorldToScreenPoint(world), {touch, depth}, 1e-3f);
        }
    }
}

TEST_F(CameraFixture, RayFromTheNearPlaneThroughThePixel) {
    Camera& c = camera(poses[1]);
    glm::vec2 pixel(200, 1000);
    Ray ray = c.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    expectNear(c.WorldToScreenPoint(ray.origin), {pixel, c.nearClipPlane}, 1e-3f);
    // Off the centre of the view, 50 units along the ray add less than 50 to the depth, so only x
    // and y are compared.
    glm::vec3 further = ray.origin + ray.direction * 50.0f;
    glm::vec3 seen = c.WorldToScreenPoint(further);
    EXPECT_NEAR(seen.x, pixel.x, 1e-2f);
    EXPECT_NEAR(seen.y, pixel.y, 1e-2f);
}

TEST_F(CameraFixture, MatricesDrawWhereTheConversionsPoint) {
    Camera& c = camera(poses[3]);
    glm::mat4 toClip = c.projectionMatrix() * c.viewMatrix();
    for (glm::vec3 p : {glm::vec3(-50, -123.8f, -60), glm::vec3(-45, -120, -70)}) {
        glm::vec4 clip = toClip * glm::vec4(p, 1);
        // Dividing by w gives -1..1 across the view; the rest maps -1 to pixel 0 and 1 to the full
        // width or height, with no flip in y.
        glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * Screen::of(engine).size();
        glm::vec3 s = c.WorldToScreenPoint(p);
        EXPECT_NEAR(pixel.x, s.x, 1e-2f);
        EXPECT_NEAR(pixel.y, s.y, 1e-2f);
        // For the first point the offset from the camera is (0, -13.8, 20) and forward, 60 degrees
        // down, is about (0, -0.866, 0.5), so both sides come to about 21.95.
        EXPECT_NEAR(clip.w, s.z, 1e-3f); // depth along forward
    }
}

TEST_F(CameraFixture, MainIsTheFirstActiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    // First in creation order but without the MainCamera tag, so it must not be picked below.
    camera(poses[0], "Untagged");
    Camera& hidden = camera(poses[0]);
    Camera& second = camera(poses[1]);
    Camera& third = camera(poses[2]);
    EXPECT_EQ(Camera::main(engine), &hidden);
    hidden.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(engine), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::main(engine), &third);
    // A deeper camera takes the view while it is on, and gives it back.
    second.setEnabled(true);
    // Depth outranks creation order: second was made earlier and is on again, yet third now wins.
    third.depth = 1;
    EXPECT_EQ(Camera::main(engine), &third);
    third.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(engine), &second);
}
