#include "game/UiLookAt.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Camera.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

namespace gyrix {

namespace {

// Every bar turns towards the same camera, and finding it walks the whole
// scene: it is looked up once per frame, for all bars of the engine.
struct FrameCamera {
    int64_t frame = -1;
    Ref<Camera> camera;
};

Camera* mainCamera(Engine& engine) {
    FrameCamera& seen = engine.context<FrameCamera>();
    int64_t frame = engine.time().frameCount();
    if (frame != seen.frame) {
        seen.frame = frame;
        seen.camera = Camera::main(engine);
    }
    return seen.camera.get();
}

} // namespace

void UiLookAt::Update() {
    Camera* camera = mainCamera(engine());
    if (!camera) return;
    glm::vec3 direction = camera->transform().position() - transform().position();
    direction.y = 0;
    if (glm::length(direction) < 1e-6f) return; // straight below or above: no heading to face
    glm::quat facing = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0));
    // A long frame would overshoot the turn; past 1 the bar simply arrives.
    float t = std::min(engine().time().deltaTime() * 50.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), facing, t));
}

const FieldTableBase& UiLookAt::fields() {
    static const FieldTable<UiLookAt> table{
        "Keeps a unit's health bar turned towards the main camera about the vertical axis."};
    return table;
}

} // namespace gyrix
