/*
 * Loads scenes by name or build index and swaps the running scene, through a queue of
 * AsyncOperations. A direct load enters pending_ at the front and a background load at the back.
 * endOfFrame takes the front operation, fills a new SceneRecord from the registered builder or
 * from a prototype, and then activates it. Activation destroys the other live scenes, moves
 * survivors to the persistent scene, wakes the new roots and calls the loaded listeners. A scene
 * must be registered before it is requested, as an unknown name is refused with a log line.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScenePrototype.h"

#include <algorithm>
#include <utility>

namespace gyrix {

GameObject& SceneBuilder::create(std::string name, Transform* parent) {
    return engine_.newObject(std::move(name), parent, scene_);
}

GameObject& SceneBuilder::createTemplate(std::string name, Transform* parent) {
    GameObject& o = create(std::move(name), parent);
    o.template_ = true;
    return o;
}

std::vector<GameObject*> SceneBuilder::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : engine_.objects_)
        if (o->scene_ == &scene_ && !o->transform_.parent() && !o->destroyed_)
            out.push_back(o.get());
    return out;
}

void SceneBuilder::keepAcrossScenes(GameObject& root) {
    // Only notes the root; activate() moves it to the persistent scene, so until then it belongs
    // to this scene like the others.
    scene_.survivors.push_back(root);
}

void SceneBuilder::nameObject(const std::string& name, GameObject& object) {
    engine_.setNamedObject(name, object);
    // Kept besides the engine's own entry because build() hands the list to the prototype it
    // makes.
    names_.emplace_back(name, object);
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    auto record = std::make_unique<SceneRecord>();
    record->id = nextId_++;
    record->name = "DontDestroyOnLoad";
    record->live = true;
    // Activation skips persistent records both when it destroys live scenes and when it drops old
    // records, so persistent_ stays valid for the manager's lifetime.
    record->persistent = true;
    persistent_ = record.get();
    records_.push_back(std::move(record));
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder), 0, nullptr});
}

const SceneManager::Entry* SceneManager::entry(std::string_view name) const {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const Entry& e) { return e.name == name; });
    return it == scenes_.end() ? nullptr : &*it;
}

SceneManager::Entry* SceneManager::entry(std::string_view name) {
    return const_cast<Entry*>(std::as_const(*this).entry(name));
}

bool SceneManager::hasScene(std::string_view name) const {
    return entry(name) != nullptr;
}

int SceneManager::buildIndex(std::string_view name) const {
    const Entry* e = entry(name);
    // The index is the entry's offset in scenes_, so the third scene registered gives 2.
    return e ? int(e - scenes_.data()) : -1;
}

const std::string& SceneManager::sceneName(int index) const {
    static const std::string none;
    return index >= 0 && index < int(scenes_.size()) ? scenes_[size_t(index)].name : none;
}

SceneRecord& SceneManager::newRecord(const Entry& e) {
    auto record = std::make_unique<SceneRecord>();
    record->id = nextId_++;
    record->name = e.name;
    // Pointer arithmetic again: `e` must be the element inside scenes_, not a copy of it.
    record->buildIndex = int(&e - scenes_.data());
    records_.push_back(std::move(record));
    return *records_.back();
}

void SceneManager::build(SceneRecord& record, Entry& e) {
    Engine::Scope scope(engine_); // a load outside a frame builds for this engine too
    if (e.prototype) {
        e.prototype->copyInto(engine_, record);
        return;
    }
    SceneBuilder builder(engine_, record);
    e.builder(builder);
    // Not at the first build: a run that loads a scene once (the simulator's)
    // would only pay for the copy.
    if (builder.sameEveryLoad_ && ++e.sameBuilds >= 2) {
        // For a scene declared the same each time, sameBuilds goes to 1 on the first build and 2
        // on the second, which gets here. This record is then filled by copyInto, as later loads
        // are, and from the third load on the early return above skips the builder.
        e.prototype = std::make_shared<ScenePrototype>(engine_, record, builder.names_);
        e.prototype->copyInto(engine_, record);
    }
}

std::shared_ptr<const ScenePrototype> SceneManager::prototype(std::string_view name) const {
    const Entry* e = entry(name);
    return e ? e->prototype : nullptr;
}

void SceneManager::usePrototype(std::string_view name,
                                std::shared_ptr<const ScenePrototype> prototype) {
    if (Entry* e = entry(name)) e->prototype = std::move(prototype);
}

void SceneManager::activate(SceneRecord& record) {
    Engine::Scope scope(engine_);
    // The new scene replaces every loaded one; survivors live in the persistent scene.
    for (auto& r : records_)
        if (r.get() != &record && r->live && !r->persistent) {
            engine_.destroyScene(*r);
            r->live = false;
        }
    // Objects point at their SceneRecord through scene_, so the old scenes' objects have to go
    // before the records are erased below.
    engine_.destroyMarked();
    // A record that is not live may still belong to a held background load that is already built.
    // Its operation is in pending_ and endOfFrame will look the record up by id, so it has to
    // stay.
    std::erase_if(records_, [&](const auto& r) {
        return r.get() != &record && !r->persistent && !r->live &&
               std::none_of(pending_.begin(), pending_.end(),
                            [&](const auto& op) { return op->recordId_ == r->id; });
    });
    // The scene's roots, survivors included, are woken below: gather them before
    // the survivors move to the persistent scene.
    std::vector<GameObject*> roots;
    for (auto& o : engine_.objects_)
        if (o->scene_ == &record && !o->transform_.parent()) roots.push_back(o.get());
    // Survivors are weak references, so a root destroyed since the build reads as null and is
    // skipped.
    for (auto& survivor : record.survivors)
        if (survivor) engine_.dontDestroyOnLoad(*survivor);
    record.survivors.clear();
    record.live = true;
    active_ = &record;
    // Awake and OnEnable for the new scene's objects, roots first, in creation order.
    for (GameObject* root : roots)
        engine_.refreshTree(*root);
    // Iterates over a copy because a listener may add another, which could reallocate listeners_
    // mid-loop; one added here first runs at the next activation.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (!l.owned || !l.owner.expired()) l.fn(record);
    // A listener without an owner holds an empty weak_ptr, which also counts as expired, so the
    // `owned` flag is what keeps it registered.
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && l.owner.expired(); });
}

bool SceneManager::loadScene(std::string_view name) {
    const Entry* e = entry(name);
    if (!e) {
        Log::get().error("cannot load scene '" + std::string(name) + "': no such scene");
        return false;
    }
    // A direct load goes ahead of background loads still held back, which
    // would otherwise keep it waiting for as long as they are held.
    auto op = std::make_shared<AsyncOperation>();
    // Stores the name and not the Entry pointer, which a later registerScene could invalidate by
    // growing scenes_.
    op->scene_ = e->name;
    pending_.insert(pending_.begin(), op);
    // This also works through the background loads queued behind, up to the first one that is
    // held.
    if (!engine_.inFrame()) endOfFrame(); // outside a frame: at once
    return true;
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= int(scenes_.size())) {
        Log::get().error("cannot load scene " + std::to_string(index) + ": no such build index");
        return false;
    }
    return loadScene(scenes_[size_t(index)].name);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    const Entry* e = entry(name);
    if (!e) {
        Log::get().error("cannot load scene '" + std::string(name) + "': no such scene");
        return nullptr;
    }
    return startAsync(e);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int index) {
    if (index < 0 || index >= int(scenes_.size())) {
        Log::get().error("cannot load scene " + std::to_string(index) + ": no such build index");
        return nullptr;
    }
    return loadSceneAsync(scenes_[size_t(index)].name);
}

std::shared_ptr<AsyncOperation> SceneManager::startAsync(const Entry* e) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = e->name;
    // Nothing is built yet, even outside a frame. The caller shares the operation with the queue
    // and can still clear allowSceneActivation before the next endOfFrame().
    pending_.push_back(op);
    return op;
}

void SceneManager::endOfFrame() {
    // Builds happen here, between frames, one load after another in request order;
    // activation waits while a load is held.
    while (!pending_.empty()) {
        auto op = pending_.front();
        if (!op->built_) {
            // Never null: the name was checked when the load was requested, and entries are never
            // removed from scenes_.
            Entry* e = entry(op->scene_);
            SceneRecord& record = newRecord(*e);
            op->recordId_ = record.id;
            build(record, *e);
            op->built_ = true;
            op->progress_ = 0.9f;
        }
        // A held load blocks those behind it too. built_ stays set, so the next call goes straight
        // to this check and does not build the scene twice.
        if (!op->allowSceneActivation) return;
        auto it = std::find_if(records_.begin(), records_.end(),
                               [&](const auto& r) { return r->id == op->recordId_; });
        // Leaves the queue before activation because hooks and listeners run there and may request
        // loads, changing pending_ or re-entering this function; the local `op` keeps the
        // operation alive.
        pending_.erase(pending_.begin());
        activate(**it);
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

const std::string& SceneManager::activeSceneName() const {
    static const std::string none;
    return active_ ? active_->name : none;
}

int SceneManager::activeSceneBuildIndex() const {
    return active_ ? active_->buildIndex : -1;
}

void SceneManager::addLoadedListener(const Object* owner, LoadedListener listener) {
    listeners_.push_back({owner != nullptr, owner ? owner->lifeToken() : std::weak_ptr<char>{},
                          std::move(listener)});
}

} // namespace gyrix
