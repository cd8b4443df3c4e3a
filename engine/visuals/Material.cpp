/*
 * Reads, writes and looks up named materials. The reader fills a library's map entry by entry and
 * reports what it cannot use through the FieldReader; toJson writes the same shape back. Both find
 * overloads end in one search over a list of libraries.
 */
#include "engine/visuals/Material.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"

#include <algorithm>

namespace gyrix {

const Material* MaterialLibrary::find(Engine& engine, std::string_view name) {
    return find(engine.findObjectsOfType<MaterialLibrary>(), name);
}

const Material* MaterialLibrary::find(const std::vector<MaterialLibrary*>& libraries,
                                      std::string_view name) {
    // The first library that holds the name wins, so the order of the list decides between
    // duplicates.
    for (MaterialLibrary* library : libraries) {
        auto it = library->materials.find(name);
        // The pointer aims into the library's own map, so it must not be kept beyond the life of
        // that entry or library.
        if (it != library->materials.end()) return &it->second;
    }
    return nullptr;
}

void FieldType<MaterialLibrary::Materials>::read(FieldReader& f, std::string_view name,
                                                 MaterialLibrary::Materials& out) {
    nlohmann::json table;
    if (!f.readJson(name, table)) return;
    if (!table.is_object()) {
        f.fail(name, "expected an object of material names");
        return;
    }
    for (auto& [materialName, entry] : table.items()) {
        std::string field = std::string(name) + "." + materialName;
        if (!entry.is_object()) {
            f.fail(field, "expected an object with color and emission");
            // One bad entry is skipped and the rest of the table is still read.
            continue;
        }
        // Starts from the defaults, so a key left out or rejected keeps them: {"emission": 0.1}
        // alone gives opaque white with emission 0.1.
        Material m;
        for (auto& [key, value] : entry.items()) {
            // The tests with conditions must come before those on the key alone: a color of three
            // numbers or an emission of 1.5 falls through to the later branch that reports it.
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
        out[materialName] = m;
    }
}

nlohmann::json FieldType<MaterialLibrary::Materials>::toJson(const MaterialLibrary::Materials& v) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, m] : v)
        out[name] = {{"color", FieldType<glm::vec4>::toJson(m.color)},
                     {"emission", FieldType<float>::toJson(m.emission)}};
    return out;
}

const FieldTableBase& MaterialLibrary::fields() {
    static const FieldTable<MaterialLibrary> table =
        FieldTable<MaterialLibrary>("The materials a scene's renderers can name.")
            .field("materials", &MaterialLibrary::materials,
                   "by name: {\"color\": RGBA, each 0..1, \"emission\": 0..1}");
    return table;
}

} // namespace gyrix
