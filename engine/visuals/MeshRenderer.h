#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace gyrix {

// What the window front-end draws for an object: a built-in shape in the
// object's transform. Headless runs keep the data and draw nothing.
class MeshRenderer final : public Component {
    GYRIX_COMPONENT(MeshRenderer)
public:
    // Scene fields: meanings and limits in fields(). Setting the material's
    // name restyles the object (a highlighted tile).
    std::string mesh = "box";
    glm::vec4 color{1.0f};
    std::string material;
    float emission = 0.0f;
    glm::vec4 accent{0.0f};
    // A top's drawn motion, never simulated (physics and runs do not change):
    // it turns about its up axis at `spin` times `vigour` and tilts by
    // `wobble`, which fades over 0.6 s of game time.
    float spin = 0.0f;
    float vigour = 1.0f; // 0..1 share of the spin (a fighter's health)
    float wobble = 0.0f; // 0..1: a knocked top's tilt, 1 is about 14 degrees
    float spinAngle() const { return spinAngle_; } // radians turned so far
    void knock() { wobble = 1.0f; }

    static const FieldTableBase& fields();
    void Update() override;

    static bool isMeshName(std::string_view name); // one of the built-in shapes

private:
    float spinAngle_ = 0.0f;
};

// Registers the types the window front-end draws (MeshRenderer, MaterialLibrary,
// ParticleEffect).
// Call once per engine, before scenes are loaded; headless runs need it too, since the
// same scene descriptions name them.
void registerRenderComponents(Engine& engine);

} // namespace gyrix
