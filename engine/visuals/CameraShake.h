#pragma once

#include <glm/glm.hpp>

namespace gyrix {

class Engine;

// A short shake of the drawn view after a heavy hit. Only the picture moves:
// the camera's transform, touches and physics stay where they are. One per
// engine (`engine.context<CameraShake>()`).
class CameraShake {
public:
    explicit CameraShake(Engine& engine) : engine_(engine) {}

    // Starts or strengthens a shake; `strength` 0..1 (1: about 0.25 m).
    void kick(float strength);
    // The view's offset now, in metres along the camera's right and up; it
    // fades to nothing over 0.35 s of game time.
    glm::vec2 offset() const;

private:
    Engine& engine_;
    float strength_ = 0.0f;
    double since_ = -1.0; // game time of the last kick
};

} // namespace gyrix
