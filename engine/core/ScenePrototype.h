#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gyrix {

class Engine;

// A built scene kept dormant, so that later loads copy it instead of building
// it again. Its objects are out of the engine's object list and component
// index: they never run, are never found by queries and never drawn. Once
// made it is only read, so other engines (on other threads) may copy it too,
// while the engine that built it lives.
class ScenePrototype {
public:
    using Names = std::vector<std::pair<std::string, Ref<GameObject>>>;

    // Takes the objects of `built` (a scene just built, not yet active), its
    // survivors, and the names its build gave them, in the order given.
    ScenePrototype(Engine& engine, SceneRecord& built, const Names& names);
    ScenePrototype(const ScenePrototype&) = delete;
    ScenePrototype& operator=(const ScenePrototype&) = delete;

    // Builds `scene` (being loaded in `engine`) as a copy, as the build made
    // it: the objects in creation order with their active and template
    // flags, the components with their enabled flags and fields, references
    // between them led to the copies, the names (in the build's order) and
    // survivors.
    void copyInto(Engine& engine, SceneRecord& scene) const;

private:
    SceneRecord record_;                               // the scene its objects are in: never live
    std::vector<std::unique_ptr<GameObject>> objects_; // in creation order
    std::vector<int> parents_;                         // index of each one's parent, -1 for a root
    std::vector<std::pair<std::string, size_t>> names_;
    std::vector<size_t> survivors_;
    size_t components_ = 0;
};

} // namespace gyrix
