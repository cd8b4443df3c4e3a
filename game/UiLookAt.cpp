#include "game/UiLookAt.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Transform.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace gyrix {

void UiLookAt::Update() {
    Camera* camera = Camera::main(engine());
    if (!camera) return;
    glm::vec3 direction = camera->transform().position() - transform().position();
    direction.y = 0;
    if (glm::length(direction) < 1e-6f) return; // straight below or above: no heading to face
    glm::quat facing = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0));
    // A long frame would overshoot the turn; past 1 the bar simply arrives.
    float t = std::min(engine().time().deltaTime() * 50.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), facing, t));
}

} // namespace gyrix
