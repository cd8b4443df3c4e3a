#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace gyrix {

// Turns a scene object that names a template ("instance": "Templates/X")
// into the plain description it stands for. The template's description comes
// first; the instance's members replace the template's, its components
// override the template's component of the same type field by field (or are
// added), and its children override the template's child of the same name
// (or are added). `{"type": T, "remove": true}` and `{"name": N, "remove":
// true}` leave out a component or child of the template. A template may
// itself be an instance of another; "name" and "template" are never taken
// over from a template. Children of the result may still be instances: the
// loader expands them when it builds them, with the overrides gathered here.
class InstanceExpander {
public:
    // `objects` is the file's "objects" array; templates are found in it by
    // path and must outlive the expander.
    explicit InstanceExpander(const nlohmann::json& objects);

    struct Result {
        nlohmann::json description;     // without "instance"
        std::vector<std::string> chain; // the templates used, nearest first
        std::vector<std::string> errors;
    };
    // `path` is the object's own path. A template that would contain itself,
    // through its own chain or an instance anywhere inside it, is reported as
    // a cycle instead of being expanded without end.
    Result expand(const nlohmann::json& object, const std::string& path) const;

    // Longest chain of templates one instance may stand on.
    static constexpr size_t kMaxChain = 16;

    // What building an object would make, told without building it: the
    // objects (itself and everything below it, instances expanded) and the
    // levels they nest. Counting stops just past `limit` objects or
    // `levelsLeft` levels, so a file that would expand to billions is told
    // cheaply. An instance that cannot be expanded counts as one object (its
    // build reports why).
    struct Extent {
        size_t objects = 0;
        size_t levels = 0;
    };
    Extent extent(const nlohmann::json& object, const std::string& path, size_t limit,
                  size_t levelsLeft) const;

private:
    struct Layer; // one override being applied, with what its errors name
    const nlohmann::json* findTemplate(const std::string& path) const;
    // The templates from `start` round to one already on the way, or nothing.
    const std::vector<std::string>& cycleFrom(const std::string& start) const;
    // `path` is the object's, `instance` that of the object being expanded.
    void expandInto(Result& result, const nlohmann::json& object, const std::string& path,
                    const std::string& instance) const;
    void overlay(nlohmann::json& base, const nlohmann::json& over, const Layer& layer) const;
    void overlayComponents(nlohmann::json& base, const nlohmann::json& over,
                           const Layer& layer) const;
    void overlayChildren(nlohmann::json& base, const nlohmann::json& over,
                         const Layer& layer) const;

    const nlohmann::json& objects_;
    // Every object of the file by path; of objects with the same path, the
    // first in the file.
    std::unordered_map<std::string, const nlohmann::json*> byPath_;
    // For each template, the templates instanced in it (its own "instance"
    // and those of the objects inside it).
    std::map<std::string, std::vector<std::string>> uses_;
    // What cycleFrom found, for every template it has looked at: each is
    // looked at once, however many instances stand on it.
    mutable std::unordered_map<std::string, std::vector<std::string>> cycles_;
    // The extent of a plain instance of each template, once told.
    mutable std::unordered_map<std::string, Extent> templateExtents_;
};

} // namespace gyrix
