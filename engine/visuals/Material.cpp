#include "engine/visuals/Material.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

#include <algorithm>

namespace gyrix {

const Material* MaterialLibrary::find(Engine& engine, std::string_view name) {
    return find(engine.findObjectsOfType<MaterialLibrary>(), name);
}

const Material* MaterialLibrary::find(const std::vector<MaterialLibrary*>& libraries,
                                      std::string_view name) {
    for (MaterialLibrary* library : libraries) {
        auto it = library->materials.find(name);
        if (it != library->materials.end()) return &it->second;
    }
    return nullptr;
}

void MaterialLibrary::load(FieldReader& f) {
    nlohmann::json table;
    if (!f.readJson("materials", table)) return;
    if (!table.is_object()) {
        f.fail("materials", "expected an object of material names");
        return;
    }
    for (auto& [name, entry] : table.items()) {
        std::string field = "materials." + name;
        if (!entry.is_object()) {
            f.fail(field, "expected an object with color and emission");
            continue;
        }
        Material m;
        for (auto& [key, value] : entry.items()) {
            if (key == "color" && value.is_array() && value.size() == 4 &&
                std::all_of(value.begin(), value.end(), [](auto& c) { return c.is_number(); }))
                m.color = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                           value[3].get<float>()};
            else if (key == "emission" && value.is_number() && value.get<float>() >= 0.0f &&
                     value.get<float>() <= 1.0f)
                m.emission = value.get<float>();
            else if (key == "color")
                f.fail(field + ".color", "expected an array of 4 numbers");
            else if (key == "emission")
                f.fail(field + ".emission", "expected a number between 0 and 1");
            else
                f.fail(field, "unknown field '" + key + "'");
        }
        materials[name] = m;
    }
}

} // namespace gyrix
