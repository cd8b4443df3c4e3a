/*
 * Converts between world space and screen pixels for a perspective camera, and builds the matrices
 * that match. Both directions share halfExtentAtUnitDepth, which turns the current view angle and
 * aspect into the view's size, so a point projected and brought back at the same depth returns to
 * its place. The screen is read on each call, so a change of its shape takes effect at once. The
 * object's position and rotation are used and its scale is left out.
 */
#include "engine/ui/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/FieldTable.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gyrix {

namespace {

// Half the view's extent at depth 1: x is horizontal, y vertical.
glm::vec2 halfExtentAtUnitDepth(const Camera& camera) {
    // Half the angle, because the extent is measured from the view's centre: 90 degrees gives tan
    // 45 = 1, and with aspect 2 the result is {2, 1}.
    float tanHalf = std::tan(glm::radians(camera.viewAngle()) * 0.5f);
    return {tanHalf * camera.aspect(), tanHalf};
}

} // namespace

Camera* Camera::main(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera") &&
            (!best || c->depth > best->depth))
            best = c;
    return best;
}

float Camera::aspect() const {
    const Screen& screen = Screen::of(engine());
    return float(screen.width()) / float(screen.height());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    // The inverse rotation turns the offset from the camera into its own axes, so z becomes the
    // depth along forward.
    glm::vec3 view = glm::inverse(t.rotation()) * (world - t.position());
    // The visible extent grows with depth, hence the division by z. With half extent 1, a point at
    // x = 2, depth 4 gives 0.5, which is 0.75 of the screen's width.
    glm::vec2 ndc = glm::vec2(view) / (glm::vec2(view.z) * halfExtentAtUnitDepth(*this));
    return {(ndc * 0.5f + 0.5f) * Screen::of(engine()).size(), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenWithDepth) const {
    const Transform& t = transform();
    float depth = screenWithDepth.z;
    // Undoes the mapping to pixels: x = 600 on a screen 800 wide gives 0.75 * 2 - 1 = 0.5.
    glm::vec2 ndc = glm::vec2(screenWithDepth) / Screen::of(engine()).size() * 2.0f - 1.0f;
    glm::vec3 view(ndc * halfExtentAtUnitDepth(*this) * depth, depth);
    return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec3 origin = ScreenToWorldPoint({screen, nearClipPlane});
    // The direction comes from the offset between the camera and the near plane, so nearClipPlane
    // must be above 0: at 0 the offset has no length to normalize.
    return {origin, glm::normalize(origin - transform().position())};
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    return glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) *
                        glm::mat4_cast(t.rotation()));
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(viewAngle()), aspect(), nearClipPlane, farClipPlane);
}

float Camera::viewAngle() const {
    // A square screen has aspect 1 and so keeps fieldOfView.
    return landscapeFieldOfView > 0 && aspect() > 1 ? landscapeFieldOfView : fieldOfView;
}

const FieldTableBase& Camera::fields() {
    static const FieldTable<Camera> table =
        FieldTable<Camera>("A perspective camera looking along its object's +z, with +y up.")
            .field("fieldOfView", &Camera::fieldOfView, "vertical view angle")
            .unit("degrees")
            .above(0)
            .below(180)
            .field("landscapeFieldOfView", &Camera::landscapeFieldOfView,
                   "vertical view angle while the screen is wider than tall, so the view can "
                   "take the height; 0: fieldOfView")
            .unit("degrees")
            .range(0, 179)
            .field("nearClipPlane", &Camera::nearClipPlane, "nearest distance drawn")
            .unit("m")
            .above(0)
            .field("farClipPlane", &Camera::farClipPlane, "farthest distance drawn")
            .unit("m")
            .field("depth", &Camera::depth,
                   "of the active main cameras the deepest is the view (a camera switched on "
                   "for a moment takes it over)")
            .unit("rank")
            .check(
                [](const Camera& c, FieldReader& f) {
                    // Written as a negation so that a plane that is not a number fails as well.
                    if (!(c.farClipPlane > c.nearClipPlane))
                        f.fail("farClipPlane", "must be greater than nearClipPlane");
                },
                {"farClipPlane is greater than nearClipPlane"});
    return table;
}

} // namespace gyrix
