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
    // The built-in shape: "box" (unit cube), "cylinder" (diameter 1, height 1, axis y),
    // "sphere" (diameter 1), "top" (spinning top: body, rim and tip, 1 wide and 0.8
    // tall, tip down at y = -0.4), "plane" (1 x 1 in x and z, facing +y). All are
    // centred on the object's origin.
    std::string mesh = "box";
    // The look: a material named here (from a MaterialLibrary) gives colour
    // and glow; without one, or when no library holds the name, these do.
    // Setting the name restyles the object (a highlighted tile).
    glm::vec4 color{1.0f}; // RGBA, each 0..1; alpha below 1 is see-through
    std::string material;
    float emission = 0.0f; // 0..1: how much the colour shows regardless of light
    // RGBA of a top's rim band, which tells the sides apart while the body's
    // colour tells the level; alpha 0 leaves the rim a lighter shade of the body.
    glm::vec4 accent{0.0f};

    static const FieldTableBase& fields();

    static bool isMeshName(std::string_view name); // one of the built-in shapes
};

// Registers the types the window front-end draws (MeshRenderer, MaterialLibrary,
// ParticleEffect).
// Call once per engine, before scenes are loaded; headless runs need it too, since the
// same scene descriptions name them.
void registerRenderComponents(Engine& engine);

} // namespace gyrix
