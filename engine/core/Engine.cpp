/*
 * Owns the game objects, timed routines, clock and per-run contexts, and drives them one frame at
 * a time. Component hooks follow from state: refreshComponent() compares what a component should
 * be with what it was last told and calls Awake, OnEnable or OnDisable for the difference. Objects
 * with a delivered component sit in running_, in serial order, which forEachRunning() walks for
 * focus, Start, Update and LateUpdate. Destruction first sets marks; destroyMarked() delivers the
 * last hooks and frees memory at the end of the frame. Routines are likewise flagged as stopped
 * and swept later.
 */
#include "engine/core/Engine.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"

#include <algorithm>
#include <cstdlib>

namespace gyrix {

namespace {
// The engines alive on this thread, oldest first, and the scopes open on it,
// innermost last. Per thread, so that engines on different threads never see
// each other.
thread_local std::vector<Engine*> threadEngines;
thread_local std::vector<Engine*> threadScopes;
} // namespace

// A new engine starts on a fake clock and an in-memory store; useSystemClock() and setStore()
// replace them. fakeClock_ is a second, non-owning pointer to the clock that clock_ owns, kept so
// frame() can advance it.
Engine::Engine(Options options)
    : headless_(options.headless), random_(options.seed),
      store_(std::make_unique<MemorySettingsStore>()), app_(options.headless), scenes_(*this) {
    auto fake = std::make_unique<FakeClock>();
    fakeClock_ = fake.get();
    clock_ = std::move(fake);
    threadEngines.push_back(this);
}

Engine::~Engine() {
    Scope scope(*this); // the objects' last hooks belong to this engine
    std::vector<GameObject*> all;
    for (auto& o : objects_)
        all.push_back(o.get());
    // Objects go first, while the contexts still exist, because their last hooks may use them:
    // AudioSource::OnDisable() looks up Audio to stop its clips.
    destroyNow(all);
    // Handles do not free their coroutine frames by themselves, so those still listed are
    // destroyed by hand before the list is cleared.
    for (auto& r : routines_)
        r.handle.destroy();
    routines_.clear();
    for (auto& list : hooks_)
        list.clear();
    contexts_.clear();
    std::erase(threadEngines, this);
}

Engine* Engine::current() {
    // The innermost open scope wins; with none open, the oldest engine of the thread answers. With
    // engines A and B created in that order and no scope, this gives A.
    if (!threadScopes.empty()) return threadScopes.back();
    return threadEngines.empty() ? nullptr : threadEngines.front();
}

Engine::Scope::Scope(Engine& engine) {
    threadScopes.push_back(&engine);
}

Engine::Scope::~Scope() {
    // Removes the last entry without checking whose it is, so scopes on a thread must close in the
    // reverse order of opening, as local variables do.
    threadScopes.pop_back();
}

Engine& Engine::running() {
    Engine* engine = current();
    if (!engine) {
        Log::get().error("a per-run object was asked for on a thread where no engine exists");
        // The function returns a reference, so there is no value that could report the absence of
        // an engine.
        std::abort();
    }
    return *engine;
}

void Engine::useSystemClock() {
    clock_ = std::make_unique<SystemClock>();
    // The fake clock was just freed by the assignment above; frame() would otherwise advance a
    // dangling pointer.
    fakeClock_ = nullptr;
}

void Engine::setStore(std::unique_ptr<SettingsStore> store) {
    store_ = std::move(store);
}

// ---- frame ----

template <class F> void Engine::forEachRunning(F&& f) {
    // Objects that lost their last delivered component leave the list here and not in delivered(),
    // so a hook that hides an object cannot shift the list under the cursor.
    std::erase_if(running_, [](GameObject* o) {
        o->running_ = o->delivered_ > 0;
        return !o->running_;
    });
    // By place: hooks may start objects (put in their place, the cursor kept
    // on the object being visited) or add components; removal waits for the
    // next pass.
    inPass_ = true;
    // The cursor is signed because forgetRunning() can move it to -1 when the object at place 0 is
    // removed; the increment then brings it to the new place 0.
    for (cursor_ = 0; cursor_ < std::ptrdiff_t(running_.size()); ++cursor_) {
        GameObject* o = running_[size_t(cursor_)];
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            // Tested anew for each component, since an earlier hook in this pass may have disabled
            // or destroyed it or its object.
            if (c->delivered_ && !c->destroyed_ && !o->destroyed_) f(*c);
        }
    }
    inPass_ = false;
}

// Keeps the object's count of components that have had OnEnable without a matching OnDisable. An
// object whose count drops to zero keeps its place and its running_ flag until the next pass, so
// showing it again before then does not insert it twice.
void Engine::delivered(GameObject& object, bool more) {
    if (more)
        ++object.delivered_;
    else
        --object.delivered_;
    if (!more || object.running_) return;
    object.running_ = true;
    auto at =
        std::lower_bound(running_.begin(), running_.end(), object.serial_,
                         [](const GameObject* o, uint64_t serial) { return o->serial_ < serial; });
    std::ptrdiff_t place = at - running_.begin();
    running_.insert(at, &object);
    // With serials 2, 5, 9 and the cursor on 5 (place 1), starting serial 3 inserts at place 1 and
    // moves the cursor to 2, still on 5; serial 3 waits for the next pass. Serial 7 goes in at
    // place 2, ahead of the cursor, and is visited in this pass.
    if (inPass_ && place <= cursor_) ++cursor_;
}

void Engine::forgetRunning(const std::function<bool(GameObject&)>& gone) {
    // A scene switched in a hook: the pass goes on with the object after the
    // one being visited.
    std::ptrdiff_t place = 0, cursor = cursor_;
    // Places are compared with the cursor as it was on entry, since cursor_ changes during the
    // sweep. Removing places 0 and 2 of a, b, c, d with the cursor on c leaves b, d and cursor_ at
    // 0, so the pass goes on with d.
    std::erase_if(running_, [&](GameObject* o) {
        bool out = gone(*o);
        if (out) {
            o->running_ = false;
            if (place <= cursor) --cursor_;
        }
        ++place;
        return out;
    });
}

void Engine::frame(float realSeconds) {
    Scope scope(*this);
    // Runs over a copy, so a hook may add or remove hooks. These hooks see the time before this
    // frame's advance.
    for (auto& h : std::vector(frameStartHooks_))
        h.fn(realSeconds);
    inFrame_ = true;
    time_.advance(realSeconds);
    if (fakeClock_) fakeClock_->advance(realSeconds);

    auto runStage = [this](FrameStage stage) {
        auto hooks = hooks_[size_t(stage)]; // a hook may remove itself
        for (auto& h : hooks)
            h.fn();
    };

    std::vector<bool> focus;
    // Swapping empties the queue first, so a focus change reported by a hook is kept for the next
    // frame.
    focus.swap(pendingFocus_);
    for (bool f : focus)
        forEachRunning([f](Component& c) { c.OnApplicationFocus(f); });
    runStage(FrameStage::Input);
    runStage(FrameStage::Physics);
    runStage(FrameStage::Navigation);
    runStage(FrameStage::ServiceEvents);

    // A separate pass, so all Start calls of this frame come before the first Update. started_ is
    // set before the call. A component first enabled during the Update pass still has it false, is
    // skipped there and in LateUpdate, and gets Start in the next frame.
    forEachRunning([](Component& c) {
        if (!c.started_) {
            c.started_ = true;
            c.Start();
        }
    });
    forEachRunning([](Component& c) {
        if (c.started_) c.Update();
    });
    // Routines resume between Update and LateUpdate, so LateUpdate sees what they changed in this
    // frame.
    runRoutines();
    forEachRunning([](Component& c) {
        if (c.started_) c.LateUpdate();
    });

    destroyMarked();
    scenes_.endOfFrame();
    destroyMarked(); // what the scene switch replaced
    inFrame_ = false;
}

int Engine::addStageHook(FrameStage stage, std::function<void()> hook) {
    // Stage hooks and frame-start hooks draw from one counter, so an id belongs to a single hook
    // of either kind.
    int id = nextHookId_++;
    hooks_[size_t(stage)].push_back({id, std::move(hook)});
    return id;
}

void Engine::removeStageHook(int id) {
    // The id does not tell the stage, so each stage's list is searched.
    for (auto& list : hooks_)
        std::erase_if(list, [id](const StageHook& h) { return h.id == id; });
}

int Engine::addFrameStartHook(std::function<void(float)> hook) {
    int id = nextHookId_++;
    frameStartHooks_.push_back({id, std::move(hook)});
    return id;
}

void Engine::removeFrameStartHook(int id) {
    std::erase_if(frameStartHooks_, [id](const FrameStartHook& h) { return h.id == id; });
}

void Engine::setFocus(bool focused) {
    // Queued rather than delivered, so the hooks run inside a frame, and two changes between
    // frames reach the components as two calls in order.
    pendingFocus_.push_back(focused);
}

// ---- objects ----

void Engine::addToIndex(Component& c) {
    // Each type's list is ordered by the owner's serial, and components of one object stay in the
    // order they were added. Adding to serial 5 in a list 2, 5, 5, 9 places the new one after the
    // second 5. The owner and its serial must be set before this call.
    std::vector<Component*>& list = byType_[c.componentType()];
    // Mostly a new object's, at the end; one added to an older object goes
    // before the components of newer objects.
    uint64_t serial = c.owner_->serial_;
    if (list.empty() || list.back()->owner_->serial_ <= serial) {
        list.push_back(&c);
        return;
    }
    auto at =
        std::upper_bound(list.begin(), list.end(), serial,
                         [](uint64_t s, const Component* o) { return s < o->owner_->serial_; });
    list.insert(at, &c);
}

void Engine::removeFromIndex(const Component& c) {
    if (auto it = byType_.find(c.componentType()); it != byType_.end()) std::erase(it->second, &c);
}

// Gives a reference to the live list, or to a shared empty one for an unknown type. Creating or
// destroying components changes the list, so copy it before a loop that does so. copyObject()
// indexes components without regard to activity, so inactive ones can be in it.
const std::vector<Component*>& Engine::ofType(ComponentType type) const {
    static const std::vector<Component*> none;
    auto it = byType_.find(type);
    return it == byType_.end() ? none : it->second;
}

GameObject& Engine::newObject(std::string name, Transform* parent, const SceneRecord& scene) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.serial_ = nextObjectSerial_++;
    // A child belongs to its parent's scene whatever scene was passed, and takes over the parent's
    // template mark. No hooks run here; the caller refreshes the object when it is ready.
    o.scene_ = parent ? parent->gameObject().scene_ : &scene;
    if (parent) {
        o.transform_.setParent(parent, false);
        o.template_ = parent->gameObject().template_;
    }
    return o;
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
    const SceneRecord* scene = scenes_.activeScene();
    // With no active scene the object goes to the persistent one.
    GameObject& o = newObject(std::move(name), parent, scene ? *scene : scenes_.persistentScene());
    refreshTree(o);
    return o;
}

GameObject& Engine::copyObject(const GameObject& original, Transform* parent,
                               const SceneRecord& scene, CloneFixups::Map& map) {
    GameObject& copy = newObject(original.name, parent, scene);
    map.add(&original, &copy);
    copy.tag = original.tag;
    copy.active_ = original.active_;
    copy.template_ = original.template_;
    copy.transform_.localPosition = original.transform_.localPosition;
    copy.transform_.localRotation = original.transform_.localRotation;
    copy.transform_.localScale = original.transform_.localScale;
    copy.components_.reserve(original.components_.size());
    for (auto& c : original.components_) {
        // A component marked for destruction is still in the list until the frame ends, but must
        // not come back to life in the copy.
        if (c->destroyed_) continue;
        auto cc = c->clone();
        cc->owner_ = &copy;
        // clone() copies the original's life-cycle flags too. Left set, they would make
        // refreshComponent() take the copy as already awake and enabled, and its hooks would not
        // run. enabled_ keeps the original's value.
        cc->awoken_ = cc->delivered_ = cc->started_ = false;
        map.add(c.get(), cc.get());
        copy.components_.push_back(std::move(cc));
        addToIndex(*copy.components_.back());
    }
    return copy;
}

GameObject& Engine::cloneTree(const GameObject& original, Transform* parent,
                              CloneFixups::Map& map) {
    const SceneRecord* scene = scenes_.activeScene();
    GameObject& copy =
        copyObject(original, parent, scene ? *scene : scenes_.persistentScene(), map);
    // A copy made from a template is an ordinary object, so the mark that copyObject() carried
    // over is cleared, for each child in turn as well.
    copy.template_ = false;
    for (Transform* child : original.transform_.children())
        if (!child->gameObject().destroyed_) cloneTree(child->gameObject(), &copy.transform_, map);
    return copy;
}

// Hands the scene's objects over to the caller, which then owns them, and calls no hooks on the
// way. The index and running_ hold bare pointers, so both are purged; the scene pointer changes
// last because the filters above compare against it.
std::vector<std::unique_ptr<GameObject>> Engine::takeObjects(const SceneRecord& scene,
                                                             const SceneRecord& dormant) {
    for (auto& [type, list] : byType_)
        std::erase_if(list, [&](const Component* c) { return c->owner_->scene_ == &scene; });
    std::vector<std::unique_ptr<GameObject>> taken, kept;
    kept.reserve(objects_.size());
    for (auto& o : objects_)
        (o->scene_ == &scene ? taken : kept).push_back(std::move(o));
    objects_ = std::move(kept);
    forgetRunning([&](GameObject& o) { return o.scene_ == &scene; });
    for (auto& o : taken)
        o->scene_ = &dormant;
    return taken;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    CloneFixups::Map map;
    CloneScope fixups;
    GameObject& copy = cloneTree(original, parent, map);
    // The fixups need the map of the whole tree, so they follow cloneTree(); they precede
    // refreshTree(), which runs the copies' first hooks.
    fixups.apply(map);
    refreshTree(copy);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    CloneFixups::Map map;
    CloneScope fixups;
    GameObject& copy = cloneTree(original, parent, map);
    fixups.apply(map);
    // Placed before the refresh, so Awake and OnEnable already find the object at its final
    // position and rotation.
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    refreshTree(copy);
    return copy;
}

// Brings one component in line with the state of its object. It acts on differences alone, so
// calling it again without a change does nothing.
void Engine::refreshComponent(Component& c) {
    Scope scope(*this); // hooks run outside a frame too (an object made by a test)
    GameObject& o = *c.owner_;
    bool objectRuns = o.isLive() && !o.destroyed_ && o.activeInHierarchy();
    // Awake depends on the object, not on enabled_: a disabled component on an active object is
    // awoken but gets no OnEnable.
    if (objectRuns && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    bool want = objectRuns && c.enabled_ && !c.destroyed_ && c.awoken_;
    if (want != c.delivered_) {
        // Recorded before the hook runs, so isActiveAndEnabled() already gives the new answer
        // inside it, and a refresh caused by the hook does not deliver the same change twice.
        c.delivered_ = want;
        delivered(o, want);
        if (want)
            c.OnEnable();
        else
            c.OnDisable();
    }
}

void Engine::refreshTree(GameObject& object) {
    // Parents before children; a hook may add components or children, so by index.
    for (size_t i = 0; i < object.components_.size(); ++i)
        refreshComponent(*object.components_[i]);
    auto children = object.transform_.children();
    for (Transform* child : children)
        refreshTree(child->gameObject());
}

void Engine::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        // The life token guards the bare pointer: if the object goes earlier by another way, the
        // entry expires and is dropped. A delay of 0.5 given at game time 3.0 falls due at the end
        // of the first frame whose time is at least 3.5.
        delayedDestroys_.push_back({object.lifeToken(), &object, time_.time() + delaySeconds});
        return;
    }
    markDestroyed(object);
}

// Marks the whole subtree without running hooks or freeing anything, so pointers to the objects
// hold until the marks are processed.
void Engine::markDestroyed(GameObject& object) {
    object.destroyed_ = true;
    anyMarked_ = true;
    for (Transform* child : object.transform_.children())
        markDestroyed(child->gameObject());
}

void Engine::destroy(Component& component) {
    // A second entry for the same component would be a dangling pointer once the first had been
    // processed.
    if (component.destroyed_) return;
    component.destroyed_ = true;
    destroyedComponents_.push_back(&component);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // Climbs to the root because a tree shares one scene; moving just the given object would leave
    // it tied to ancestors that go with the old scene.
    Transform* root = &object.transform_;
    while (root->parent())
        root = root->parent();
    std::function<void(GameObject&)> move = [&](GameObject& o) {
        o.scene_ = &scenes_.persistentScene();
        for (Transform* c : o.transform_.children())
            move(c->gameObject());
    };
    move(root->gameObject());
}

void Engine::destroyMarked() {
    double now = time_.time();
    for (auto& d : delayedDestroys_)
        if (!d.life.expired() && d.at <= now) markDestroyed(*d.object);
    std::erase_if(delayedDestroys_,
                  [now](const DelayedDestroy& d) { return d.life.expired() || d.at <= now; });

    // The list is taken out before the loop, so a hook that destroys another component does not
    // grow the vector being walked.
    auto components = std::move(destroyedComponents_);
    destroyedComponents_.clear();
    for (Component* c : components) {
        GameObject& o = *c->owner_;
        if (o.destroyed_) continue; // goes with its object below
        // The component is already marked as destroyed, so this delivers an outstanding OnDisable
        // ahead of OnDestroy.
        refreshComponent(*c);
        if (c->awoken_) c->OnDestroy();
        stopRoutines(*c);
        removeFromIndex(*c);
        // This frees the component, so it comes after its routines and index entry have been dealt
        // with.
        std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
    }
    // Saves scanning all objects in frames where none was marked.
    if (!anyMarked_) return;
    anyMarked_ = false;
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
        if (o->destroyed_) doomed.push_back(o.get());
    destroyNow(doomed);
}

void Engine::destroyNow(std::vector<GameObject*> doomed) {
    // Ends the objects in phases: OnDisable for all of them, then OnDestroy for all, then removal.
    // A hook can therefore still reach another object of the same batch, as none is freed until
    // the hooks are done.
    for (GameObject* o : doomed) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            refreshComponent(*c);
        }
    }
    for (GameObject* o : doomed)
        for (auto& c : o->components_) {
            // A component that never had Awake, such as one on an object never shown, gets no
            // OnDestroy either.
            if (c->awoken_) c->OnDestroy();
            stopRoutines(*c);
        }
    for (GameObject* o : doomed) {
        // Unhooks the object from a parent that survives, which would otherwise keep a pointer to
        // a freed child. Links between two doomed objects can stay.
        if (o->transform_.parent() && !o->transform_.parent()->gameObject().destroyed_)
            o->transform_.setParent(nullptr, false);
    }
    // One pass over the index rather than a search for each component of a scene.
    for (auto& [type, list] : byType_)
        std::erase_if(list, [](const Component* c) { return c->owner_->destroyed_; });
    // Must precede the erase below, which frees the objects that running_ points to.
    forgetRunning([](GameObject& o) { return o.destroyed_; });
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        return true;
    });
}

// Marks without freeing; frame() calls destroyMarked() again right after scenes_.endOfFrame() to
// finish such objects in the same frame.
void Engine::destroyScene(const SceneRecord& scene) {
    for (auto& o : objects_)
        if (o->scene_ == &scene) markDestroyed(*o);
}

// Compares names object by object, as byType_ is keyed by type tag and not by name. The first
// match in the order of objects_ is returned.
Component* Engine::findComponentByType(std::string_view typeName, bool includeInactive) const {
    for (auto& o : objects_)
        if (visible(*o, includeInactive))
            for (auto& c : o->components_)
                if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

GameObject* Engine::find(std::string_view name) const {
    for (auto& o : objects_)
        if (visible(*o, false) && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (visible(*o, false) && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::liveObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (visible(*o, true)) out.push_back(o.get());
    return out;
}

GameObject* Engine::namedObject(std::string_view name) const {
    auto it = named_.find(name);
    GameObject* o = it == named_.end() ? nullptr : it->second.get();
    // The name can outlast its object or refer to one that is not live, so both cases give null.
    // namedObjects() filters through this function and so lists exactly the names that resolve.
    return o && o->isLive() && !o->destroyed_ ? o : nullptr;
}

std::map<std::string, GameObject*> Engine::namedObjects() const {
    std::map<std::string, GameObject*> out;
    for (auto& [name, ref] : named_)
        if (GameObject* o = namedObject(name)) out[name] = o;
    return out;
}

// Calls the operation on the first matching component, not on all of them. On failure it returns
// false and, if error is not null, stores the reason there.
bool Engine::callOperation(std::string_view typeName, std::string_view operation,
                           std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const auto* op = ComponentRegistry::of(*this).operation(typeName, operation);
    if (!op) {
        // Asked only after the lookup failed, to tell an unknown type from an unknown operation in
        // the message.
        if (!ComponentRegistry::of(*this).hasType(typeName))
            return fail("unknown component type '" + std::string(typeName) + "'");
        return fail("'" + std::string(typeName) + "' has no operation '" + std::string(operation) +
                    "'");
    }
    Component* target = findComponentByType(typeName);
    if (!target) return fail("no active '" + std::string(typeName) + "' in the loaded scenes");
    (*op)(*target);
    return true;
}

// ---- routines ----

RoutineHandle Engine::startRoutine(Component& owner, Routine routine, std::string invokeName) {
    // release() passes the coroutine to this entry, which must destroy it from now on. The entry
    // stays a local during the first resume, so routines started from inside can grow routines_
    // without moving it.
    RoutineEntry r{nextRoutineId_++, &owner, owner.lifeToken(), routine.release(),
                   std::move(invokeName)};
    // A routine runs at once up to its first wait, as a call would.
    r.handle.promise().startGame = time_.time();
    r.handle.promise().startReal = time_.realtimeSinceStartup();
    r.handle.resume();
    if (r.handle.done()) {
        // A routine that finishes without waiting is never listed, and the caller gets an empty
        // handle.
        finishRoutine(r);
        r.handle.destroy();
        return {};
    }
    auto& p = r.handle.promise();
    p.startGame = time_.time();
    p.startReal = time_.realtimeSinceStartup();
    routines_.push_back(std::move(r));
    return {routines_.back().id};
}

// Reports an exception that escaped the routine, and lets it go no further. It reads the promise,
// which lives in the coroutine frame, so it must run before the handle is destroyed.
void Engine::finishRoutine(RoutineEntry& r) {
    if (auto& err = r.handle.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            Log::get().error(std::string("a timed routine of ") + std::string(r.owner->typeName()) +
                             " failed: " + e.what());
        } catch (...) {
            Log::get().error("a timed routine of " + std::string(r.owner->typeName()) + " failed");
        }
    }
}

void Engine::stopRoutine(RoutineHandle handle) {
    // Sets a flag and leaves the frame alone, since a routine may stop itself while it is running.
    // The sweeps in runRoutines() and destroyNow() free it.
    for (auto& r : routines_)
        if (r.id == handle.id) r.stopped = true;
}

void Engine::stopRoutines(const Component& owner, std::string_view invokeName) {
    // The address alone is not enough: a new component may occupy the memory of a freed one, and
    // the expired token tells them apart. An empty invokeName stops all the owner's routines, a
    // given one just the calls with that name.
    for (auto& r : routines_)
        if (r.owner == &owner && !r.ownerLife.expired() &&
            (invokeName.empty() || r.invokeName == invokeName))
            r.stopped = true;
}

void Engine::stopInvokes(const Component& owner) {
    // Plain routines carry an empty invokeName and keep running.
    for (auto& r : routines_)
        if (r.owner == &owner && !r.ownerLife.expired() && !r.invokeName.empty()) r.stopped = true;
}

bool Engine::hasInvoke(const Component& owner, std::string_view invokeName) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const RoutineEntry& r) {
        // A cancelled call may still be listed until the next sweep, so stopped entries do not
        // count.
        return !r.stopped && r.owner == &owner && !r.invokeName.empty() &&
               (invokeName.empty() || r.invokeName == invokeName);
    });
}

bool Engine::resumeIfDue(RoutineEntry& r) {
    auto& p = r.handle.promise();
    // Time waits allow 1e-9 seconds of rounding: an elapsed 0.9999999999 satisfies a wait of 1
    // instead of costing another frame. A condition is asked anew on each pass, and an empty one
    // counts as met.
    bool due = std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, NextFrame>)
                return true;
            else if constexpr (std::is_same_v<W, WaitForSeconds>)
                return time_.time() - p.startGame >= double(w.seconds) - 1e-9;
            else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>)
                return time_.realtimeSinceStartup() - p.startReal >= double(w.seconds) - 1e-9;
            else
                return !w.condition || w.condition();
        },
        p.wait);
    if (!due) return false;
    r.handle.resume();
    // The next wait counts from this frame, not from when the last one fell due. With frames of
    // 0.4 s, a 1 s wait from 0 ends at 1.2 and a following one at 2.4. After the resume r may have
    // moved, but p lives in the coroutine frame and stays valid.
    p.startGame = time_.time();
    p.startReal = time_.realtimeSinceStartup();
    return true;
}

void Engine::runRoutines() {
    // Routines started during this pass wait for the next frame: only those
    // present now are resumed.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* r = &routines_[i];
        if (r->stopped || r->ownerLife.expired()) {
            r->stopped = true;
            continue;
        }
        Component* owner = r->owner;
        // Disabling or hiding the owner does not hold a routine back; its destruction does,
        // already in the frame in which it is marked.
        if (owner->destroyed_ || owner->owner_->destroyed_) continue; // ends with its object
        resumeIfDue(*r);
        // Resuming may have started routines and reallocated the list.
        r = &routines_[i];
        if (r->handle.done()) {
            finishRoutine(*r);
            r->stopped = true;
        }
    }
    // Swept after the loop, because erasing inside it would shift the entries that the index and
    // count refer to.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        return true;
    });
}

} // namespace gyrix
