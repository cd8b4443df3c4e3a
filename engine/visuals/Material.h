#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// How a named material looks.
struct Material {
    glm::vec4 color{1.0f}; // RGBA, each 0..1
    float emission = 0.0f; // 0..1
};

// The materials a scene's renderers can name, e.g. a tile's normal and
// highlighted looks. Scene description:
//   {"type": "MaterialLibrary",
//    "materials": {"Tile": {"color": [r, g, b, a], "emission": 0.1}, ...}}
class MaterialLibrary final : public Component {
    GYRIX_COMPONENT(MaterialLibrary)
public:
    std::map<std::string, Material, std::less<>> materials;

    // The material of that name in any active library, or null.
    static const Material* find(Engine& engine, std::string_view name);
    // The same among libraries already found (a renderer looks up many names a frame).
    static const Material* find(const std::vector<MaterialLibrary*>& libraries,
                                std::string_view name);

    void load(FieldReader& f) override;
};

} // namespace gyrix
