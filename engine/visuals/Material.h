#pragma once

#include "engine/core/Component.h"
#include "engine/scene_format/FieldTable.h"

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
    using Materials = std::map<std::string, Material, std::less<>>;
    Materials materials;

    // The material of that name in any active library, or null.
    static const Material* find(Engine& engine, std::string_view name);
    // The same among libraries already found (a renderer looks up many names a frame).
    static const Material* find(const std::vector<MaterialLibrary*>& libraries,
                                std::string_view name);

    static const FieldTableBase& fields();
};

// A material table field: {"Name": {"color": [r, g, b, a], "emission": e}, ...}.
template <> struct FieldType<MaterialLibrary::Materials> {
    static std::string name() { return "object of materials"; }
    static void read(FieldReader& f, std::string_view name, MaterialLibrary::Materials& out);
    static nlohmann::json toJson(const MaterialLibrary::Materials& v);
};

} // namespace gyrix
