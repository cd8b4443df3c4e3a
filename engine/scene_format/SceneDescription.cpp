#include "engine/scene_format/SceneDescription.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/ShippedData.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/scene_format/InstanceExpander.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace gyrix {

namespace {

// The most faults of one kind told for one file.
constexpr size_t kToldFaults = 100;

// A member outside this set is reported and fails the load, so a misspelt "positon" is not
// silently taken as the default position.
const std::set<std::string> kObjectKeys{"name",     "tag",        "active",   "position",
                                        "rotation", "scale",      "template", "dontDestroyOnLoad",
                                        "instance", "components", "children"};

// Where an object sits in the build, and what references into templates
// mean there.
struct Placement {
    // Null for a root object, which is how object() tells roots from children.
    Transform* parent = nullptr;
    std::string parentPath;
    // True for everything below a template as well as for the template itself, once passed down.
    bool inTemplate = false;
    // A root counts as 1, so exactly kMaxObjectDepth levels are accepted.
    int depth = 1;
    // Pairs of a template's path and the path of the instance standing for it, innermost instance
    // first.
    std::vector<PathRebase> rebases;
};

// Errors [from, to) were found while building the instance at `path` of
// `nearestTemplate`.
struct InstanceErrors {
    std::string path, nearestTemplate;
    size_t from, to;
};

// Each error once, in the order found. An instance's error that its template
// shows too (the same text with the template's path for the instance's) is
// the template's fault: it is told once, for the template, with the number
// of instances it reaches, however deep the instances stand on each other.
std::vector<std::string> tellOnce(const std::vector<std::string>& errors,
                                  const std::vector<InstanceErrors>& instances) {
    const std::set<std::string> all(errors.begin(), errors.end());
    std::map<std::string, std::string> fromTemplate; // an error -> its template's
    for (const InstanceErrors& span : instances) {
        std::string own = "object '" + span.path;
        for (size_t i = span.from; i < span.to; ++i) {
            const std::string& e = errors[i];
            if (!e.starts_with(own) || (e[own.size()] != '\'' && e[own.size()] != '/')) continue;
            std::string theirs = "object '" + span.nearestTemplate + e.substr(own.size());
            if (theirs != e && all.contains(theirs)) fromTemplate.emplace(e, theirs);
        }
    }
    // Where each error comes from, following templates that stand on others;
    // each error's origin is looked up once.
    std::map<std::string, std::string> origins;
    auto origin = [&](const std::string& e) {
        std::vector<std::string> way;
        std::string at = e;
        // No way is longer than the steps there are, whatever the texts say.
        for (auto next = fromTemplate.find(at);
             next != fromTemplate.end() && way.size() <= fromTemplate.size();
             next = fromTemplate.find(at)) {
            if (auto known = origins.find(at); known != origins.end()) {
                at = known->second;
                break;
            }
            way.push_back(at);
            at = next->second;
        }
        for (const std::string& step : way)
            origins[step] = at;
        return at;
    };
    std::map<std::string, size_t> reached;
    std::vector<std::string> order;
    for (const std::string& e : errors) {
        std::string o = origin(e);
        if (reached[o]++ == 0) order.push_back(o);
    }
    std::set<std::string> repeated;
    for (const auto& [e, theirs] : fromTemplate)
        repeated.insert(origin(theirs));
    std::vector<std::string> told;
    for (const std::string& e : order) {
        // The template's own error is one of them; what its instances repeat is counted.
        size_t copies = reached[e] - 1;
        told.push_back(repeated.contains(e) ? e + " (and in " + std::to_string(copies) +
                                                  " instance" + (copies == 1 ? "" : "s") + " of it)"
                                            : e);
    }
    return told;
}

struct Loader {
    SceneBuilder& builder;
    const InstanceExpander& instances;
    SceneLoadContext context;
    std::vector<GameObject*> roots;
    // Readers, and the expanded descriptions they read from, must outlive
    // the pending references they created.
    std::vector<std::unique_ptr<FieldReader>> readers;
    std::vector<std::unique_ptr<nlohmann::json>> expansions;
    // The errors found while building each instance, inner ones first, so
    // that a fault its template brings is told once (see tellOnce).
    std::vector<InstanceErrors> instanceErrors;

    // Notes the errors of the instance at `path` when it goes out of scope.
    struct InstanceSpan {
        Loader& loader;
        std::string path, nearestTemplate;
        size_t from;
        ~InstanceSpan() {
            if (!nearestTemplate.empty())
                loader.instanceErrors.push_back(
                    {path, nearestTemplate, from, loader.context.errors.size()});
        }
    };

    // Leaves `out` untouched when the member is absent or malformed, so the caller's initial value
    // is the default. Absence counts as success.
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

    // A true/false member: `fallback` when absent, or (reported) not a boolean.
    bool flag(const nlohmann::json& o, const char* key, bool fallback, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (it->is_boolean()) return it->get<bool>();
        context.errors.push_back(where + ": '" + key + "' must be true or false");
        return fallback;
    }

    void object(const nlohmann::json& written, const Placement& at) {
        if (!written.is_object() || !written.contains("name") || !written["name"].is_string()) {
            context.errors.push_back("under '" + at.parentPath + "': an object needs a \"name\"");
            return;
        }
        std::string name = written["name"].get<std::string>();
        std::string path = at.parentPath.empty() ? name : at.parentPath + "/" + name;
        std::string where = "object '" + path + "'";
        if (at.depth > kMaxObjectDepth) {
            context.errors.push_back(where + ": objects nest deeper than " +
                                     std::to_string(kMaxObjectDepth) + " levels");
            return;
        }
        Placement inner{nullptr, path, at.inTemplate, at.depth + 1, {}};
        const nlohmann::json* description = &written;
        InstanceSpan span{*this, path, {}, context.errors.size()};
        if (written.contains("instance")) {
            InstanceExpander::Result expanded = instances.expand(written, path);
            if (!expanded.chain.empty()) span.nearestTemplate = expanded.chain.front();
            if (!expanded.errors.empty()) {
                context.errors.insert(context.errors.end(), expanded.errors.begin(),
                                      expanded.errors.end());
                return;
            }
            // The nearest template first: its paths are the instance's own.
            for (const std::string& t : expanded.chain)
                inner.rebases.push_back({t, path});
            expansions.push_back(std::make_unique<nlohmann::json>(std::move(expanded.description)));
            description = expansions.back().get();
        }
        inner.rebases.insert(inner.rebases.end(), at.rebases.begin(), at.rebases.end());
        const nlohmann::json& o = *description;
        for (auto& [key, value] : o.items())
            if (!kObjectKeys.contains(key))
                context.errors.push_back(where + ": unknown member '" + key + "'");
        bool isTemplate = at.inTemplate || flag(o, "template", false, where);
        inner.inTemplate = isTemplate;
        GameObject& go = (isTemplate && !at.inTemplate) ? builder.createTemplate(name, at.parent)
                                                        : builder.create(name, at.parent);
        if (!at.parent) roots.push_back(&go);
        inner.parent = &go.transform();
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
        if (flag(o, "dontDestroyOnLoad", false, where)) {
            if (at.parent)
                context.errors.push_back(where + ": only a root object can survive scene changes");
            else
                builder.keepAcrossScenes(go);
        }
        if (auto c = o.find("components"); c != o.end()) {
            if (!c->is_array())
                context.errors.push_back(where + ": 'components' must be an array");
            else
                for (auto& desc : *c)
                    component(go, desc, where, inner);
        }
        if (auto ch = o.find("children"); ch != o.end()) {
            if (!ch->is_array())
                context.errors.push_back(where + ": 'children' must be an array");
            else
                for (auto& child : *ch)
                    object(child, inner);
        }
        // Inactive last, so children are created under an object that is not yet hidden.
        if (!flag(o, "active", true, where)) go.setActive(false);
    }

    void component(GameObject& go, const nlohmann::json& desc, const std::string& where,
                   const Placement& at) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            context.errors.push_back(where + ": a component needs a \"type\"");
            return;
        }
        std::string type = desc["type"].get<std::string>();
        const ComponentRegistry& registry = ComponentRegistry::of(go.engine());
        auto made = registry.make(type);
        if (!made) {
            context.errors.push_back(where + ": unknown component type '" + type + "'");
            return;
        }
        readers.push_back(std::make_unique<FieldReader>(desc, context,
                                                        where + ", component " + type, at.rebases));
        // Stays valid while `readers` grows, because the vector holds pointers to the readers.
        FieldReader& reader = *readers.back();
        // Set again for each component because the context is shared. Fields inside a template
        // record no names, so a name cannot end up on the template's object.
        context.recordNames = !at.inTemplate;
        Component& c = go.addComponent(std::move(made));
        // A type registered without a field table loads nothing.
        if (const FieldTableBase* table = registry.fields(type)) table->load(c, reader);
        // "enabled": false leaves a component switched off until code enables it.
        if (auto e = desc.find("enabled"); e != desc.end()) {
            if (e->is_boolean())
                c.setEnabled(e->get<bool>());
            else
                context.errors.push_back(where + ", component " + type +
                                         ": 'enabled' must be true or false");
        }
        // Must follow the table's load: what is still unread then is a field the type does not
        // know.
        for (auto& field : reader.unread())
            context.errors.push_back(where + ", component " + type + ": unknown field '" + field +
                                     "'");
    }
};

size_t objectsUnder(const std::vector<GameObject*>& roots) {
    size_t count = 0;
    std::vector<const Transform*> open;
    for (const GameObject* root : roots)
        open.push_back(&root->transform());
    while (!open.empty()) {
        const Transform* at = open.back();
        open.pop_back();
        ++count;
        open.insert(open.end(), at->children().begin(), at->children().end());
    }
    return count;
}

// Whether the file's objects, with every instance expanded, nest no deeper
// than kMaxObjectDepth and keep the scene within kMaxSceneObjects, and its
// roots have names of their own: told before anything is built, so that a
// file that would expand without end is refused at once.
bool fitsInAScene(const nlohmann::json& objects, const InstanceExpander& instances,
                  const SceneBuilder& builder, std::vector<std::string>& errors) {
    std::vector<GameObject*> earlier = builder.roots();
    size_t total = objectsUnder(earlier);
    std::set<std::string> rootNames;
    for (const GameObject* root : earlier)
        rootNames.insert(root->name);
    size_t problems = errors.size();
    for (const auto& o : objects) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
        std::string name = o["name"].get<std::string>();
        std::string where = "object '" + name + "'";
        if (!rootNames.insert(name).second)
            errors.push_back(where + ": another root object of the scene has this name");
        InstanceExpander::Extent extent = instances.extent(
            o, name, kMaxSceneObjects - std::min(total, kMaxSceneObjects), size_t(kMaxObjectDepth));
        if (extent.levels > size_t(kMaxObjectDepth))
            errors.push_back(where + (o.contains("instance") ? ", field 'instance'" : "") +
                             ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                             " levels below it");
        total += extent.objects;
        if (total > kMaxSceneObjects) {
            errors.push_back(where + (o.contains("instance") ? ", field 'instance'" : "") +
                             ": with it the scene would hold more than " +
                             std::to_string(kMaxSceneObjects) + " objects, the most it may");
            break;
        }
    }
    return errors.size() == problems;
}

} // namespace

bool buildSceneFromJson(SceneBuilder& builder, const nlohmann::json& description,
                        const std::string& fileName, SceneWarnings warnings) {
    const nlohmann::json noObjects = nlohmann::json::array();
    const nlohmann::json& objects = description.is_object() && description.contains("objects")
                                        ? description["objects"]
                                        : noObjects;
    InstanceExpander instances(objects);
    Loader loader{builder, instances, {}, {}, {}, {}, {}};
    loader.context.file = fileName;
    // Paths start at a root of this file, or at a root that an earlier file of
    // the same scene built (a scene may be described in several files).
    // References are resolved once every object exists: the roots are taken
    // then, once, not for every reference.
    std::vector<GameObject*> roots;
    loader.context.findPath = [&](std::string_view path) -> GameObject* {
        std::string_view rootName = path.substr(0, path.find('/'));
        for (GameObject* root : roots)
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
        if (fitsInAScene(description["objects"], instances, builder, loader.context.errors))
            for (auto& o : description["objects"])
                loader.object(o, Placement{});
        roots = builder.roots();
        loader.context.roots = roots;
        for (auto& resolve : loader.context.pendingRefs)
            resolve();
        for (auto& check : loader.context.pendingChecks)
            check();
    }
    // A file that is wrong throughout is told in its first faults, not in
    // thousands of lines.
    auto tell = [&](const std::vector<std::string>& lines, void (Log::*say)(std::string_view)) {
        for (size_t i = 0; i < std::min(lines.size(), kToldFaults); ++i)
            (Log::get().*say)("scene file " + fileName + ": " + lines[i]);
        if (lines.size() > kToldFaults)
            (Log::get().*say)("scene file " + fileName + ": and " +
                              std::to_string(lines.size() - kToldFaults) + " more");
    };
    if (warnings == SceneWarnings::Logged)
        tell(tellOnce(loader.context.warnings, {}), &Log::warning);
    if (!loader.context.errors.empty()) {
        tell(tellOnce(loader.context.errors, loader.instanceErrors), &Log::error);
        for (GameObject* root : loader.roots)
            engine.destroy(*root);
        return false;
    }
    // The first field of a name wins, so a panel's name is not taken over by a
    // later unit's field of the same name.
    std::set<std::string> seen;
    for (auto& [name, object] : names)
        if (seen.insert(name).second) builder.nameObject(name, *object);
    return true;
}

bool buildSceneFromFile(SceneBuilder& builder, const std::filesystem::path& file) {
    std::string why;
    std::optional<nlohmann::json> description = readJsonFile(file, why, true);
    if (!description) {
        Log::get().error("scene file " + file.string() + ": " + why);
        return false;
    }
    return buildSceneFromJson(builder, *description, file.string());
}

// An empty GYRIX_SCENE_DIR counts as unset.
std::filesystem::path sceneDirectory() {
    if (const char* dir = std::getenv("GYRIX_SCENE_DIR"); dir && *dir) return dir;
    return shippedDataDirectory() / "scenes";
}

} // namespace gyrix
