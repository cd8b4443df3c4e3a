#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gyrix {

// What one load needs to finish references once every object exists.
struct SceneLoadContext {
    std::string file;
    std::vector<std::string> errors;
    // What may be a mistake but still builds a working scene (a designer's
    // rule broken on purpose, say): logged as warnings, the load goes on.
    std::vector<std::string> warnings;
    // The scene's root objects, once every object of the file exists.
    std::vector<GameObject*> roots;
    // Resolves an object path "Root/Child" within the scene being loaded.
    std::function<GameObject*(std::string_view path)> findPath;
    std::vector<std::function<void()>> pendingRefs; // run after all objects exist
    // Checks that look at referenced objects; run after every reference is resolved.
    std::vector<std::function<void()>> pendingChecks;
    bool recordNames = true; // false inside templates
    std::function<void(const std::string& name, GameObject* object)> recordName;
};

// A reference written inside a template, as its instance reads it: a path
// that starts with `from` (the template) continues from `to` (the instance).
struct PathRebase {
    std::string from;
    std::string to;
};

// The fields of one component in a scene description. Components read what
// they declare; whatever is left unread is reported as unknown.
class FieldReader {
public:
    // `rebases` turn references into a template into references into the
    // instance being loaded (nearest template first).
    FieldReader(const nlohmann::json& fields, SceneLoadContext& context, std::string where,
                std::vector<PathRebase> rebases = {})
        : fields_(fields), context_(context), where_(std::move(where)),
          rebases_(std::move(rebases)) {}

    template <class T> void read(std::string_view name, T& out) {
        const nlohmann::json* value = take(name);
        if (value) convert(*value, out, std::string(name));
    }
    // Whether the description gives the field.
    bool has(std::string_view name) const { return fields_.contains(std::string(name)); }
    // The raw JSON of a field, for structured data a component parses itself.
    bool readJson(std::string_view name, nlohmann::json& out);
    // A problem with a field the component has read (a bad value, say).
    void fail(std::string_view field, std::string_view why);
    // A value that works but may not be what was meant.
    void warn(std::string_view field, std::string_view why);
    // The root objects of the scene being loaded; filled once every object of
    // the file exists (for checks run after the references).
    const std::vector<GameObject*>& sceneRoots() const { return context_.roots; }
    // Runs `check` once every reference of the file is resolved (it may then
    // look at the objects the fields name); it reports through fail().
    void afterReferences(std::function<void()> check);

    // Fields present in the description but never read.
    std::vector<std::string> unread() const;

private:
    const nlohmann::json* take(std::string_view name);
    std::string typeError(const std::string& field, const char* expected) const;

    void convert(const nlohmann::json& v, bool& out, const std::string& field);
    void convert(const nlohmann::json& v, int& out, const std::string& field);
    void convert(const nlohmann::json& v, float& out, const std::string& field);
    void convert(const nlohmann::json& v, double& out, const std::string& field);
    void convert(const nlohmann::json& v, std::string& out, const std::string& field);
    void convert(const nlohmann::json& v, glm::vec2& out, const std::string& field);
    void convert(const nlohmann::json& v, glm::vec3& out, const std::string& field);
    void convert(const nlohmann::json& v, glm::vec4& out, const std::string& field);
    void convert(const nlohmann::json& v, Ref<GameObject>& out, const std::string& field);
    template <class T>
    requires std::is_base_of_v<Component, T>
    void convert(const nlohmann::json& v, Ref<T>& out, const std::string& field) {
        resolveLater(v, field, [&out](GameObject& o) -> bool {
            T* c = o.template getComponent<T>();
            out = Ref<T>(c);
            return c != nullptr;
        });
    }
    template <class T>
    void convert(const nlohmann::json& v, std::vector<T>& out, const std::string& field) {
        if (!v.is_array()) {
            context_.errors.push_back(typeError(field, "an array"));
            return;
        }
        out.clear();
        out.resize(v.size()); // sized once: pending references point into it
        for (size_t i = 0; i < v.size(); ++i)
            convert(v[i], out[i], field + ":" + std::to_string(i));
    }
    template <int N> void readVec(const nlohmann::json& v, float* out, const std::string& field);
    void resolveLater(const nlohmann::json& v, const std::string& field,
                      std::function<bool(GameObject&)> assign);

    const nlohmann::json& fields_;
    SceneLoadContext& context_;
    std::string where_;
    std::vector<PathRebase> rebases_;
    std::set<std::string, std::less<>> read_;
};

} // namespace gyrix
