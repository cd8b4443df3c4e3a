/*
 * Turns hits into a decaying view offset. kick stores a strength and a game time, and offset
 * derives the displacement from them on demand, so no update per frame is needed.
 */
#include "engine/visuals/CameraShake.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

namespace {
constexpr float shakeSeconds = 0.35f;
constexpr float shakeMetres = 0.25f;
} // namespace

void CameraShake::kick(float strength) {
    float now = float(engine_.time().time());
    float left = since_ < 0 ? 0.0f : std::max(0.0f, 1.0f - (now - float(since_)) / shakeSeconds);
    // What is left of a running shake carries over: strength 1, kicked again with 0.3 after 0.175
    // s, becomes max(0.3, 0.5) = 0.5.
    strength_ = std::clamp(std::max(strength, strength_ * left), 0.0f, 1.0f);
    since_ = now;
}

glm::vec2 CameraShake::offset() const {
    if (since_ < 0) return glm::vec2(0.0f);
    float age = float(engine_.time().time() - since_);
    float left = 1.0f - age / shakeSeconds;
    if (left <= 0) return glm::vec2(0.0f);
    // Two quick sines out of step read as a jolt rather than a sway.
    float amplitude = shakeMetres * strength_ * left * left;
    return amplitude * glm::vec2(std::sin(age * 71.0f), std::cos(age * 53.0f));
}

} // namespace gyrix
