/*
 * Builds the full description of an object that names a template through "instance", by copying
 * the template and laying the object's own keys over the copy. The constructor walks the whole
 * scene once and records which templates each template refers to; expand() uses that map to refuse
 * cycles before any merging starts. expandInto() then follows the chain of templates to its root
 * and applies the overrides on the way back, with overlay() and its two helpers merging components
 * by type and children by name. Problems are collected as text in the result, so a description is
 * complete only when its error list is empty.
 */
#include "engine/scene_format/InstanceExpander.h"

#include <algorithm>
#include <set>

namespace gyrix {

// Where an overlay currently is, on both sides, so that a message can name the object written in
// the scene and the template part it changes. The error list is held by reference: every nested
// layer reports into the one Result that expandInto() was given, which must outlive them.
struct InstanceExpander::Layer {
    std::string path;         // the object the override is written on
    std::string templatePath; // what it overrides
    bool compose;             // the overridden object is an instance itself, expanded later
    std::vector<std::string>& errors;

    std::string where() const { return "object '" + path + "'"; }
    // `compose` stays set for everything deeper once one level is an instance, because the content
    // below that level is still only a partial list of overrides.
    Layer child(const std::string& name, bool childIsInstance) const {
        return {path + "/" + name, templatePath + "/" + name, compose || childIsInstance, errors};
    }
};

namespace {

// Whether an object description says "template": true; any other value is
// not a template (the loader reports a value that is not true or false).
bool isTemplate(const nlohmann::json& object) {
    auto it = object.find("template");
    // The type is tested before get<bool>(), which throws on a value of another type such as
    // "template": "yes".
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Entries of `list` whose `key` member is `value`.
std::vector<size_t> entriesNamed(const nlohmann::json& list, const char* key,
                                 const std::string& value) {
    // Gives indices rather than the first match, so callers can tell none, one and several apart
    // and can erase by position.
    std::vector<size_t> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object() && list[i].contains(key) && list[i][key] == value) out.push_back(i);
    return out;
}

// Whether `entry` asks to leave out its match; reports a malformed removal.
bool isRemoval(const nlohmann::json& entry, const std::string& where,
               std::vector<std::string>& errors) {
    auto it = entry.find("remove");
    if (it == entry.end()) return false;
    // The size of 2 stands for the identifying key plus "remove". So "remove": false, or a removal
    // that also sets a field, is reported and returns false; the caller then goes on as for an
    // ordinary override, but the error is already recorded.
    if (*it != true || entry.size() != 2) {
        errors.push_back(where + ": a removal holds only its name or type and \"remove\": true");
        return false;
    }
    return true;
}

} // namespace

// Fills uses_ with an explicit stack instead of recursion. A reference counts for every template
// that encloses it: if template "Car" has a child "Wheel" with "instance": "Tyre", uses_["Car"]
// receives "Tyre".
InstanceExpander::InstanceExpander(const nlohmann::json& objects) : objects_(objects) {
    struct Open {
        const nlohmann::json* object;
        std::string path;
        std::vector<std::string> templates; // the templates it is part of
    };
    std::vector<Open> open;
    auto push = [&open](const nlohmann::json& list, const std::string& parent,
                        const std::vector<std::string>& templates) {
        if (!list.is_array()) return;
        for (const auto& o : list)
            if (o.is_object() && o.contains("name") && o["name"].is_string())
                open.push_back({&o,
                                parent.empty() ? o["name"].get<std::string>()
                                               : parent + "/" + o["name"].get<std::string>(),
                                templates});
    };
    push(objects_, "", {});
    while (!open.empty()) {
        Open at = std::move(open.back());
        open.pop_back();
        // Added before the "instance" test below, so a template that is itself an instance records
        // its own reference too.
        if (isTemplate(*at.object)) at.templates.push_back(at.path);
        if (auto ref = at.object->find("instance"); ref != at.object->end() && ref->is_string())
            for (const std::string& t : at.templates)
                uses_[t].push_back(ref->get<std::string>());
        if (auto children = at.object->find("children"); children != at.object->end())
            push(*children, at.path, at.templates);
    }
}

// Returns the cycle with its first path repeated at the end, or nothing. The cycle need not
// contain `start`: with X using A, A using B and B using A, starting at X gives A, B, A.
std::vector<std::string> InstanceExpander::cycleFrom(const std::string& start) const {
    // Depth first, without recursion: `way` is the path from `start`, each
    // step with the index of the next use to follow.
    std::vector<std::pair<std::string, size_t>> way{{start, 0}};
    std::set<std::string> done;
    while (!way.empty()) {
        auto& [node, next] = way.back();
        auto uses = uses_.find(node);
        if (uses == uses_.end() || next >= uses->second.size()) {
            done.insert(node);
            way.pop_back();
            continue;
        }
        // `next` is advanced before the push_back below, which can reallocate `way` and leave
        // `node` and `next` dangling. `used` points into uses_ and is unaffected.
        const std::string& used = uses->second[next++];
        // A finished path has had all its uses followed without meeting a cycle, so a template
        // shared by many others is walked just once.
        if (done.contains(used)) continue;
        auto onWay = std::find_if(way.begin(), way.end(),
                                  [&used](const auto& step) { return step.first == used; });
        if (onWay != way.end()) {
            std::vector<std::string> cycle;
            for (auto it = onWay; it != way.end(); ++it)
                cycle.push_back(it->first);
            cycle.push_back(used);
            return cycle;
        }
        way.push_back({used, 0});
    }
    return {};
}

// Follows the path through the objects as written, so a child that exists only through an instance
// is not found. Among siblings of the same name the first wins. Whether the object is marked as a
// template is left to expandInto().
const nlohmann::json* InstanceExpander::findTemplate(const std::string& path) const {
    const nlohmann::json* level = &objects_;
    const nlohmann::json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        // With no further slash, find() gives npos and min() turns it into the path's length. For
        // "Car/Wheel" the segments end at 3 and 9, and `start` goes 0, 4, 10, which ends the loop.
        size_t end = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, end - start);
        found = nullptr;
        if (level && level->is_array())
            for (const auto& o : *level)
                if (o.is_object() && o.contains("name") && o["name"] == name) {
                    found = &o;
                    break;
                }
        if (!found) return nullptr;
        auto children = found->find("children");
        level = children != found->end() ? &*children : nullptr;
        start = end + 1;
    }
    return found;
}

InstanceExpander::Result InstanceExpander::expand(const nlohmann::json& object,
                                                  const std::string& path) const {
    Result result;
    if (!object.contains("instance")) {
        result.description = object;
        return result;
    }
    // Must come before expandInto(), which follows only the "instance" of each template itself. A
    // template that holds an instance of itself among its children would pass there, yet each
    // later expansion would produce another one.
    if (const auto& ref = object["instance"]; ref.is_string()) {
        std::vector<std::string> cycle = cycleFrom(ref.get<std::string>());
        if (!cycle.empty()) {
            std::string text = cycle.front();
            for (size_t i = 1; i < cycle.size(); ++i)
                text += " -> " + cycle[i];
            result.errors.push_back("object '" + path + "': instance cycle " + text);
            return result;
        }
    }
    expandInto(result, object, path);
    return result;
}

// Requires that `object` has an "instance" key. If P is an instance of B and B of A, the chain
// becomes B, A, nearest first; the description starts as a copy of A, then takes B's overrides,
// then P's.
void InstanceExpander::expandInto(Result& result, const nlohmann::json& object,
                                  const std::string& path) const {
    std::string where = "object '" + path + "'";
    const nlohmann::json& ref = object["instance"];
    if (!ref.is_string()) {
        result.errors.push_back(where + ": 'instance' must be the path of a template");
        return;
    }
    std::string basePath = ref.get<std::string>();
    if (result.chain.size() >= kMaxChain) {
        result.errors.push_back(where + ": instances nest deeper than " +
                                std::to_string(kMaxChain) + " templates");
        return;
    }
    const nlohmann::json* base = findTemplate(basePath);
    if (!base) {
        result.errors.push_back(where + ": no template '" + basePath + "'");
        return;
    }
    if (!isTemplate(*base)) {
        result.errors.push_back(where + ": '" + basePath +
                                "' is not a template (\"template\": true)");
        return;
    }
    result.chain.push_back(basePath);
    if (base->contains("instance")) {
        expandInto(result, *base, basePath);
        if (!result.errors.empty()) return;
    } else {
        result.description = *base;
    }
    // These belong to the template, not to its instance. The object's own "name", and "template"
    // if it has one, come back through the overlay below.
    result.description.erase("name");
    result.description.erase("template");
    nlohmann::json over = object;
    // Without this the overlay would copy "instance" into the result, which would then look as if
    // it still had to be expanded.
    over.erase("instance");
    overlay(result.description, over, Layer{path, basePath, false, result.errors});
}

// Keys other than "components" and "children" are replaced whole, so an array or nested object
// given by the override is not merged with the template's.
void InstanceExpander::overlay(nlohmann::json& base, const nlohmann::json& over,
                               const Layer& layer) const {
    for (auto& [key, value] : over.items()) {
        if (key != "components" && key != "children") {
            base[key] = value;
        } else if (!value.is_array()) {
            layer.errors.push_back(layer.where() + ": '" + key + "' must be an array");
        } else {
            if (!base.contains(key)) base[key] = nlohmann::json::array();
            if (!base[key].is_array()) continue; // reported where the template writes it
            if (key == "components")
                overlayComponents(base[key], value, layer);
            else
                overlayChildren(base[key], value, layer);
        }
    }
}

// Entries apply in order, each seeing the effect of those before. A removal followed by a full
// entry of the same type therefore replaces the component instead of merging with it.
void InstanceExpander::overlayComponents(nlohmann::json& mine, const nlohmann::json& over,
                                         const Layer& layer) const {
    for (const auto& c : over) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            layer.errors.push_back(layer.where() + ": a component needs a \"type\"");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        std::string where = layer.where() + ", component " + type;
        std::vector<size_t> same = entriesNamed(mine, "type", type);
        if (same.size() > 1) {
            layer.errors.push_back(where + ": '" + layer.templatePath + "' has " +
                                   std::to_string(same.size()) +
                                   " of them, an override cannot tell which");
        } else if (isRemoval(c, where, layer.errors)) {
            // Here `mine` lists just the overrides written on that instance, not what it inherits.
            // Erasing an entry would drop the override while the component itself came back in the
            // later expansion.
            if (layer.compose)
                layer.errors.push_back(where + ": '" + layer.templatePath +
                                       "' is an instance itself; remove it in its template");
            else if (same.empty())
                layer.errors.push_back(where + ": '" + layer.templatePath + "' has none to remove");
            else
                mine.erase(same.front());
        } else if (same.empty()) {
            mine.push_back(c); // an added component, or one the later expansion overrides
        } else {
            // Merges one level deep: over {"type": "Light", "range": 5, "color": "red"}, an
            // override with "range": 8 changes the range and keeps the color.
            for (auto& [field, value] : c.items())
                mine[same.front()][field] = value;
        }
    }
}

// Works like overlayComponents() but matches by name, and a matched child goes back through
// overlay(), so overrides can reach any depth of the template's tree.
void InstanceExpander::overlayChildren(nlohmann::json& mine, const nlohmann::json& over,
                                       const Layer& layer) const {
    for (const auto& ch : over) {
        if (!ch.is_object() || !ch.contains("name") || !ch["name"].is_string()) {
            layer.errors.push_back("under '" + layer.path + "': an object needs a \"name\"");
            continue;
        }
        std::string name = ch["name"].get<std::string>();
        std::string where = "object '" + layer.path + "/" + name + "'";
        std::vector<size_t> same = entriesNamed(mine, "name", name);
        if (same.size() > 1) {
            layer.errors.push_back(where + ": '" + layer.templatePath + "' has " +
                                   std::to_string(same.size()) +
                                   " children of that name, an override cannot tell which");
        } else if (isRemoval(ch, where, layer.errors)) {
            if (layer.compose)
                layer.errors.push_back(where + ": '" + layer.templatePath +
                                       "' is an instance itself; remove it in its template");
            else if (same.empty())
                layer.errors.push_back(where + ": '" + layer.templatePath +
                                       "' has no such child to remove");
            else
                mine.erase(same.front());
        } else if (same.empty()) {
            mine.push_back(ch); // an added child, or one the later expansion overrides
        } else if (ch.contains("instance")) {
            // Only a child the template lacks may bring its own "instance"; it is added above with
            // that key intact.
            layer.errors.push_back(where + ": overrides a child of '" + layer.templatePath +
                                   "', so it cannot name a template of its own");
        } else {
            nlohmann::json& target = mine[same.front()];
            // `target` stays valid during this call because the recursion changes only what lies
            // inside it, never the array `mine` that holds it.
            overlay(target, ch, layer.child(name, target.contains("instance")));
        }
    }
}

} // namespace gyrix
