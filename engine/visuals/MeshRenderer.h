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

    static const FieldTableBase& fields();

    static bool isMeshName(std::string_view name); // one of the built-in shapes
};

// Registers the types the window front-end draws (MeshRenderer, MaterialLibrary,
// ParticleEffect).
// Call once per engine, before scenes are loaded; headless runs need it too, since the
// same scene descriptions name them.
void registerRenderComponents(Engine& engine);

} // namespace gyrix
