#include "engine/scene_format/SceneDescription.h"

#include "engine/core/ShippedData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <climits>
#include <cstdlib>
#include <fstream>

namespace gyrix {

const nlohmann::json* FieldReader::take(std::string_view name) {
    auto it = fields_.find(std::string(name));
    if (it == fields_.end()) return nullptr;
    read_.insert(std::string(name));
    return &*it;
}

bool FieldReader::readJson(std::string_view name, nlohmann::json& out) {
    const nlohmann::json* v = take(name);
    if (v) out = *v;
    return v != nullptr;
}

void FieldReader::fail(std::string_view field, std::string_view why) {
    context_.errors.push_back(where_ + ", field '" + std::string(field) + "': " + std::string(why));
}

std::vector<std::string> FieldReader::unread() const {
    std::vector<std::string> out;
    for (auto& [key, value] : fields_.items())
        if (key != "type" && key != "enabled" && !read_.contains(key)) out.push_back(key);
    return out;
}

std::string FieldReader::typeError(const std::string& field, const char* expected) const {
    return where_ + ", field '" + field + "': expected " + expected;
}

void FieldReader::convert(const nlohmann::json& v, bool& out, const std::string& field) {
    if (v.is_boolean())
        out = v.get<bool>();
    else
        context_.errors.push_back(typeError(field, "true or false"));
}

void FieldReader::convert(const nlohmann::json& v, int& out, const std::string& field) {
    if (v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX)
        out = int(v.get<int64_t>());
    else
        context_.errors.push_back(typeError(field, "a 32-bit integer"));
}

void FieldReader::convert(const nlohmann::json& v, float& out, const std::string& field) {
    if (v.is_number())
        out = v.get<float>();
    else
        context_.errors.push_back(typeError(field, "a number"));
}

void FieldReader::convert(const nlohmann::json& v, double& out, const std::string& field) {
    if (v.is_number())
        out = v.get<double>();
    else
        context_.errors.push_back(typeError(field, "a number"));
}

void FieldReader::convert(const nlohmann::json& v, std::string& out, const std::string& field) {
    if (v.is_string())
        out = v.get<std::string>();
    else
        context_.errors.push_back(typeError(field, "a string"));
}

template <int N>
void FieldReader::readVec(const nlohmann::json& v, float* out, const std::string& field) {
    static const char* expected[] = {"", "", "an array of 2 numbers", "an array of 3 numbers",
                                     "an array of 4 numbers"};
    if (!v.is_array() || v.size() != N) {
        context_.errors.push_back(typeError(field, expected[N]));
        return;
    }
    for (int i = 0; i < N; ++i) {
        if (!v[size_t(i)].is_number()) {
            context_.errors.push_back(typeError(field, expected[N]));
            return;
        }
        out[i] = v[size_t(i)].get<float>();
    }
}

void FieldReader::convert(const nlohmann::json& v, glm::vec2& out, const std::string& field) {
    readVec<2>(v, &out.x, field);
}
void FieldReader::convert(const nlohmann::json& v, glm::vec3& out, const std::string& field) {
    readVec<3>(v, &out.x, field);
}
void FieldReader::convert(const nlohmann::json& v, glm::vec4& out, const std::string& field) {
    readVec<4>(v, &out.x, field);
}

void FieldReader::convert(const nlohmann::json& v, Ref<GameObject>& out, const std::string& field) {
    resolveLater(v, field, [&out](GameObject& o) {
        out = Ref<GameObject>(o);
        return true;
    });
}

void FieldReader::resolveLater(const nlohmann::json& v, const std::string& field,
                               std::function<bool(GameObject&)> assign) {
    if (v.is_null()) return; // an unset reference
    if (!v.is_string()) {
        context_.errors.push_back(typeError(field, "an object path"));
        return;
    }
    std::string path = v.get<std::string>();
    bool record = context_.recordNames;
    context_.pendingRefs.push_back([this, path, field, record, assign = std::move(assign)] {
        GameObject* target = context_.findPath(path);
        if (!target) {
            context_.errors.push_back(where_ + ", field '" + field + "': no object '" + path + "'");
            return;
        }
        if (!assign(*target)) {
            context_.errors.push_back(where_ + ", field '" + field + "': object '" + path +
                                      "' lacks the component the field needs");
            return;
        }
        if (record && context_.recordName) context_.recordName(field, target);
    });
}

namespace {

const std::set<std::string> kObjectKeys{"name",       "tag",     "active",   "position",
                                        "rotation",   "scale",   "template", "dontDestroyOnLoad",
                                        "components", "children"};

struct Loader {
    SceneBuilder& builder;
    SceneLoadContext context;
    std::vector<GameObject*> roots;
    // Readers must outlive the pending references they created.
    std::vector<std::unique_ptr<FieldReader>> readers;
    std::vector<std::unique_ptr<nlohmann::json>> fieldCopies;

    bool vec3(const nlohmann::json& o, const char* key, glm::vec3& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            context.errors.push_back(where + ": '" + key + "' must be an array of 3 numbers");
            return false;
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        return true;
    }

    void object(const nlohmann::json& o, Transform* parent, const std::string& parentPath,
                bool inTemplate) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
            context.errors.push_back("under '" + parentPath + "': an object needs a \"name\"");
            return;
        }
        std::string name = o["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = "object '" + path + "'";
        for (auto& [key, value] : o.items())
            if (!kObjectKeys.contains(key))
                context.errors.push_back(where + ": unknown member '" + key + "'");
        bool isTemplate = inTemplate || o.value("template", false);
        GameObject& go = (isTemplate && !inTemplate) ? builder.createTemplate(name, parent)
                                                     : builder.create(name, parent);
        if (!parent) roots.push_back(&go);
        if (o.contains("tag")) {
            if (o["tag"].is_string())
                go.tag = o["tag"].get<std::string>();
            else
                context.errors.push_back(where + ": 'tag' must be a string");
        }
        glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
        vec3(o, "position", position, where);
        vec3(o, "rotation", rotation, where);
        vec3(o, "scale", scale, where);
        go.transform().localPosition = position;
        go.transform().localRotation = glm::quat(glm::radians(rotation));
        go.transform().localScale = scale;
        if (o.value("dontDestroyOnLoad", false)) {
            if (parent)
                context.errors.push_back(where + ": only a root object can survive scene changes");
            else
                builder.keepAcrossScenes(go);
        }
        if (auto c = o.find("components"); c != o.end()) {
            if (!c->is_array())
                context.errors.push_back(where + ": 'components' must be an array");
            else
                for (auto& desc : *c)
                    component(go, desc, where, isTemplate);
        }
        if (auto ch = o.find("children"); ch != o.end()) {
            if (!ch->is_array())
                context.errors.push_back(where + ": 'children' must be an array");
            else
                for (auto& child : *ch)
                    object(child, &go.transform(), path, isTemplate);
        }
        // Inactive last, so children are created under an object that is not yet hidden.
        if (o.contains("active") && !o.value("active", true)) go.setActive(false);
    }

    void component(GameObject& go, const nlohmann::json& desc, const std::string& where,
                   bool inTemplate) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            context.errors.push_back(where + ": a component needs a \"type\"");
            return;
        }
        std::string type = desc["type"].get<std::string>();
        auto made = ComponentRegistry::get().make(type);
        if (!made) {
            context.errors.push_back(where + ": unknown component type '" + type + "'");
            return;
        }
        fieldCopies.push_back(std::make_unique<nlohmann::json>(desc));
        readers.push_back(std::make_unique<FieldReader>(*fieldCopies.back(), context,
                                                        where + ", component " + type));
        FieldReader& reader = *readers.back();
        context.recordNames = !inTemplate;
        Component& c = go.addComponent(std::move(made));
        c.load(reader);
        // "enabled": false leaves a component switched off until code enables it.
        if (auto e = desc.find("enabled"); e != desc.end()) {
            if (e->is_boolean())
                c.setEnabled(e->get<bool>());
            else
                context.errors.push_back(where + ", component " + type +
                                         ": 'enabled' must be true or false");
        }
        for (auto& field : reader.unread())
            context.errors.push_back(where + ", component " + type + ": unknown field '" + field +
                                     "'");
    }
};

} // namespace

bool buildSceneFromJson(SceneBuilder& builder, const nlohmann::json& description,
                        const std::string& fileName) {
    Loader loader{builder, {}, {}, {}, {}};
    loader.context.file = fileName;
    // Paths start at a root of this file, or at a root that an earlier file of
    // the same scene built (a scene may be described in several files).
    loader.context.findPath = [&](std::string_view path) -> GameObject* {
        std::string_view rootName = path.substr(0, path.find('/'));
        for (GameObject* root : builder.roots())
            if (root->name == rootName) {
                if (rootName.size() == path.size()) return root;
                Transform* t = root->transform().findDeep(path.substr(rootName.size() + 1));
                return t ? &t->gameObject() : nullptr;
            }
        return nullptr;
    };
    Engine& engine = builder.engine();
    std::vector<std::pair<std::string, GameObject*>> names;
    loader.context.recordName = [&](const std::string& name, GameObject* o) {
        names.emplace_back(name, o);
    };
    if (!description.is_object() || !description.contains("objects") ||
        !description["objects"].is_array()) {
        loader.context.errors.push_back("the file needs an \"objects\" array");
    } else {
        for (auto& [key, value] : description.items())
            if (key != "objects" && key != "comment")
                loader.context.errors.push_back("unknown top-level member '" + key + "'");
        for (auto& o : description["objects"])
            loader.object(o, nullptr, "", false);
        for (auto& resolve : loader.context.pendingRefs)
            resolve();
    }
    if (!loader.context.errors.empty()) {
        for (auto& e : loader.context.errors)
            Log::get().error("scene file " + fileName + ": " + e);
        for (GameObject* root : loader.roots)
            engine.destroy(*root);
        return false;
    }
    // The first field of a name wins, so a panel's name is not taken over by a
    // later unit's field of the same name.
    std::set<std::string> seen;
    for (auto& [name, object] : names)
        if (seen.insert(name).second) engine.setNamedObject(name, *object);
    return true;
}

bool buildSceneFromFile(SceneBuilder& builder, const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::get().error("scene file " + file.string() + ": cannot be opened");
        return false;
    }
    nlohmann::json description = nlohmann::json::parse(in, nullptr, false, true);
    if (description.is_discarded()) {
        Log::get().error("scene file " + file.string() + ": not valid JSON");
        return false;
    }
    return buildSceneFromJson(builder, description, file.string());
}

std::filesystem::path sceneDirectory() {
    if (const char* dir = std::getenv("GYRIX_SCENE_DIR"); dir && *dir) return dir;
    return shippedDataDirectory() / "scenes";
}

} // namespace gyrix
