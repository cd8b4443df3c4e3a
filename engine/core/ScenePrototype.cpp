/*
 * Takes a freshly built scene out of the engine and stamps copies of it into later loads. The
 * constructor turns pointers (parents, names, survivors) into positions in objects_, so that
 * copyInto can apply the same positions to its own list of copies.
 */
#include "engine/core/ScenePrototype.h"

#include "engine/core/Engine.h"

#include <unordered_map>

namespace gyrix {

ScenePrototype::ScenePrototype(Engine& engine, SceneRecord& built, const Names& names) {
    record_.name = built.name;
    record_.buildIndex = built.buildIndex;
    objects_ = engine.takeObjects(built, record_);
    std::unordered_map<const GameObject*, size_t> index;
    index.reserve(objects_.size());
    for (auto& o : objects_) {
        // The size is read before the insertion, so the objects get 0, 1, 2 and so on, matching
        // their places in objects_.
        index.emplace(o.get(), index.size());
        components_ += o->components().size();
    }
    // An object is always in its parent's scene, so the parent is among them.
    parents_.reserve(objects_.size());
    for (auto& o : objects_) {
        const Transform* parent = o->transform().parent();
        parents_.push_back(parent ? int(index.at(&parent->gameObject())) : -1);
    }
    for (auto& [name, object] : names)
        if (auto it = index.find(object.get()); it != index.end())
            names_.emplace_back(name, it->second);
    for (auto& survivor : built.survivors)
        if (auto it = index.find(survivor.get()); it != index.end())
            survivors_.push_back(it->second);
    built.survivors.clear();
}

void ScenePrototype::copyInto(Engine& engine, SceneRecord& scene) const {
    CloneFixups::Map map;
    map.reserve(objects_.size() + components_);
    CloneScope fixups;
    std::vector<GameObject*> copies;
    copies.reserve(objects_.size());
    for (size_t i = 0; i < objects_.size(); ++i) {
        // The parent is looked up among the copies made so far, which needs parents to stand
        // before their children in objects_.
        Transform* parent = parents_[i] < 0 ? nullptr : &copies[size_t(parents_[i])]->transform();
        copies.push_back(&engine.copyObject(*objects_[i], parent, scene, map));
    }
    // References are led over only now, when the loop has made every copy.
    fixups.apply(map);
    for (auto& [name, i] : names_)
        engine.setNamedObject(name, *copies[i]);
    for (size_t i : survivors_)
        scene.survivors.push_back(*copies[i]);
}

} // namespace gyrix
