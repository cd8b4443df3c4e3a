#include "engine/scene_format/InstanceExpander.h"

#include <algorithm>
#include <deque>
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

InstanceExpander::InstanceExpander(const nlohmann::json& objects) : objects_(objects) {
    struct Open {
        const nlohmann::json* object;
        std::string path;
        std::vector<std::string> templates; // the templates it is part of
    };
    // In file order, level by level, so that of two objects with one path the
    // first is the one found, as a walk down the file would find it.
    std::deque<Open> open;
    auto push = [this, &open](const nlohmann::json& list, const std::string& parent,
                              const std::vector<std::string>& templates) {
        if (!list.is_array()) return;
        for (const auto& o : list)
            if (o.is_object() && o.contains("name") && o["name"].is_string()) {
                std::string path = parent.empty() ? o["name"].get<std::string>()
                                                  : parent + "/" + o["name"].get<std::string>();
                byPath_.emplace(path, &o);
                open.push_back({&o, std::move(path), templates});
            }
    };
    push(objects_, "", {});
    while (!open.empty()) {
        Open at = std::move(open.front());
        open.pop_front();
        if (isTemplate(*at.object)) at.templates.push_back(at.path);
        if (auto ref = at.object->find("instance"); ref != at.object->end() && ref->is_string())
            for (const std::string& t : at.templates)
                uses_[t].push_back(ref->get<std::string>());
        // Below a later object of the same path nothing can be found by path.
        if (auto children = at.object->find("children");
            children != at.object->end() && byPath_[at.path] == at.object)
            push(*children, at.path, at.templates);
    }
}

const std::vector<std::string>& InstanceExpander::cycleFrom(const std::string& start) const {
    if (auto known = cycles_.find(start); known != cycles_.end()) return known->second;
    // Depth first, without recursion: `way` is the path from `start`, each
    // step with the index of the next use to follow. What is left behind
    // reaches no cycle; what is on the way when one closes reaches it.
    std::vector<std::pair<std::string, size_t>> way{{start, 0}};
    std::unordered_map<std::string, size_t> onWay{{start, 0}};
    while (!way.empty()) {
        auto& [node, next] = way.back();
        auto uses = uses_.find(node);
        if (uses == uses_.end() || next >= uses->second.size()) {
            onWay.erase(node);
            cycles_[node]; // none
            way.pop_back();
            continue;
        }
        const std::string& used = uses->second[next++];
        std::vector<std::string> found;
        if (auto at = onWay.find(used); at != onWay.end()) {
            for (size_t i = at->second; i < way.size(); ++i)
                found.push_back(way[i].first);
            found.push_back(used);
        } else if (auto known = cycles_.find(used); known != cycles_.end()) {
            if (known->second.empty()) continue;
            found = known->second;
        } else {
            onWay.emplace(used, way.size());
            way.push_back({used, 0});
            continue;
        }
        // A template on the cycle tells it from itself round.
        for (const auto& [step, unused] : way) {
            auto on = std::find(found.begin(), found.end() - 1, step);
            std::vector<std::string> told = found;
            if (on != found.end() - 1) {
                told.assign(on, found.end() - 1);
                told.insert(told.end(), found.begin(), on + 1);
            }
            cycles_[step] = std::move(told);
        }
        return cycles_[start];
    }
    return cycles_[start];
}

const nlohmann::json* InstanceExpander::findTemplate(const std::string& path) const {
    auto found = byPath_.find(path);
    return found == byPath_.end() ? nullptr : found->second;
}

InstanceExpander::Extent InstanceExpander::extent(const nlohmann::json& object,
                                                  const std::string& path, size_t limit,
                                                  size_t levelsLeft) const {
    if (!object.is_object()) return {1, 1};
    const nlohmann::json* description = &object;
    Result expanded;
    // Only the instance's own children can make it differ from its template.
    auto ref = object.find("instance");
    bool plain = ref != object.end() && ref->is_string() && !object.contains("children");
    if (plain)
        if (auto known = templateExtents_.find(ref->get<std::string>());
            known != templateExtents_.end())
            return {known->second.objects, std::min(known->second.levels, levelsLeft + 1)};
    if (ref != object.end()) {
        expanded = expand(object, path);
        if (!expanded.errors.empty()) return {1, 1};
        description = &expanded.description;
    }
    Extent told{1, 1};
    auto children = description->find("children");
    if (children != description->end() && children->is_array() && !children->empty()) {
        if (levelsLeft <= 1) return {1 + children->size(), 2}; // too deep: not looked into
        for (const auto& child : *children) {
            bool named = child.is_object() && child.contains("name") && child["name"].is_string();
            Extent below =
                extent(child, path + "/" + (named ? child["name"].get<std::string>() : ""), limit,
                       levelsLeft - 1);
            told.objects = std::min(told.objects + below.objects, limit + 1);
            told.levels = std::max(told.levels, below.levels + 1);
            if (told.objects > limit) break;
        }
    }
    // Told in full only when nothing was cut short; such an extent holds
    // wherever the template is placed.
    if (plain && told.objects <= limit && told.levels <= levelsLeft)
        templateExtents_[ref->get<std::string>()] = told;
    return told;
}

InstanceExpander::Result InstanceExpander::expand(const nlohmann::json& object,
                                                  const std::string& path) const {
    Result result;
    if (!object.contains("instance")) {
        result.description = object;
        return result;
    }
    if (const auto& ref = object["instance"]; ref.is_string()) {
        const std::vector<std::string>& cycle = cycleFrom(ref.get<std::string>());
        if (!cycle.empty()) {
            std::string text = cycle.front();
            for (size_t i = 1; i < cycle.size(); ++i)
                text += " -> " + cycle[i];
            result.errors.push_back("object '" + path + "': instance cycle " + text);
            return result;
        }
    }
    expandInto(result, object, path, path);
    return result;
}

void InstanceExpander::expandInto(Result& result, const nlohmann::json& object,
                                  const std::string& path, const std::string& instance) const {
    std::string where = "object '" + path + "'";
    const nlohmann::json& ref = object["instance"];
    if (!ref.is_string()) {
        result.errors.push_back(where + ": 'instance' must be the path of a template");
        return;
    }
    std::string basePath = ref.get<std::string>();
    if (result.chain.size() >= kMaxChain) {
        // Said of the instance, so that a template that is too long a chain
        // is told once for everything standing on it.
        result.errors.push_back("object '" + instance + "': instances nest deeper than " +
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
        expandInto(result, *base, basePath, instance);
        if (!result.errors.empty()) return;
    } else {
        result.description = *base;
    }
    result.description.erase("name");
    result.description.erase("template");
    nlohmann::json over = object;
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

void InstanceExpander::overlayComponents(nlohmann::json& mine, const nlohmann::json& over,
                                         const Layer& layer) const {
    std::set<std::string> overridden;
    for (const auto& c : over) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            layer.errors.push_back(layer.where() + ": a component needs a \"type\"");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        std::string where = layer.where() + ", component " + type;
        // Which of two entries would win is no one's guess: one entry per type.
        if (!overridden.insert(type).second) {
            layer.errors.push_back(where + ": written twice in one instance; give its fields in "
                                           "one entry");
            continue;
        }
        std::vector<size_t> same = entriesNamed(mine, "type", type);
        if (same.size() > 1) {
            layer.errors.push_back(where + ": '" + layer.templatePath + "' has " +
                                   std::to_string(same.size()) +
                                   " of them, an override cannot tell which");
        } else if (isRemoval(c, where, layer.errors)) {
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
