#pragma once

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace gyrix {

// The systems' places in a frame; see Engine::frame.
enum class FrameStage { Input, Physics, Navigation, ServiceEvents, Count };

// The engine: objects and their components, scenes, time, routines, the
// settings store and the application (the platform). Everything that belongs to a
// run lives here (context<T>()), so engines can run side by side, one per
// thread; code that has no object at hand reaches the engine of its thread
// through Engine::current(). Code that has one (a component's engine(), a
// service made with its engine) passes it on.
class Engine {
public:
    struct Options {
        uint64_t seed = 1;
        bool headless = true;
    };
    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the calling thread: the one whose frame runs on it, or
    // that a Scope names; outside those, the first one made on it that still
    // exists; null when there is none. Making another engine on the thread
    // does not change it, so a second engine never takes over the first one's
    // look-ups.
    static Engine* current();
    // Makes `engine` the calling thread's engine while the scope lives, for
    // code of that engine run outside its frames (setting a run up, a test).
    // Scopes nest; a frame opens one for its own engine.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    // The same, for code that cannot run without one: its absence is a wiring
    // fault and ends the process with a message.
    static Engine& running();

    Time& time() { return time_; }
    Clock& clock() { return *clock_; }
    FakeClock* fakeClock() { return fakeClock_; } // null when the system clock runs
    void useSystemClock();
    Random& random() { return random_; }
    SettingsStore& store() { return *store_; }
    void setStore(std::unique_ptr<SettingsStore> store);
    SceneManager& scenes() { return scenes_; }
    Application& app() { return app_; }
    bool headless() const { return headless_; }

    // The engine's context object of type T, one per engine (a mixer, a
    // physics world...): made on first use, destroyed with the engine, after
    // its objects.
    template <class T> T& context() {
        auto& slot = contexts_[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, Engine&>)
                slot = std::make_shared<T>(*this);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }
    template <class T> T* findContext() const {
        auto it = contexts_.find(std::type_index(typeid(T)));
        return it == contexts_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs one frame of `realSeconds`:
    //  1. advance time (and the fake clock, by real time)
    //  2. Input stage: touches, focus changes
    //  3. Physics stage: fixed steps due, each with its contact callbacks
    //  4. Navigation stage
    //  5. ServiceEvents stage: outside-service callbacks that are due
    //  6. Start of components not yet started
    //  7. Update
    //  8. routines and delayed calls that are due
    //  9. LateUpdate
    // 10. end of frame: destroy what was marked, scene switches and activations
    void frame(float realSeconds);
    bool inFrame() const { return inFrame_; }

    // A system's work at its stage of every frame. Returns an id for removeStageHook.
    int addStageHook(FrameStage stage, std::function<void()> hook);
    void removeStageHook(int id);
    // Called with `realSeconds` as a frame begins, before time advances: what
    // the frame is given, seen from outside it (a session recording). Returns
    // an id for removeFrameStartHook.
    int addFrameStartHook(std::function<void(float realSeconds)> hook);
    void removeFrameStartHook(int id);

    // Objects. New objects go to the active scene (or the persistent one before
    // any scene is active) and come alive at once.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);
    // Marks an object (with its children) or a component; it goes at the end of
    // the frame, or `delaySeconds` of game time later.
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Component& component);
    // Keeps a root object (and its children) across scene replacements.
    void dontDestroyOnLoad(GameObject& object);

    // Live objects and components, in creation order. A class with no
    // subclasses is found through the index of components by type; others
    // by a walk over every component.
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        if constexpr (std::is_final_v<T>) {
            for (Component* c : ofType(&T::TypeTag))
                if (!c->destroyed_ && visible(*c->owner_, includeInactive))
                    return static_cast<T*>(c);
        } else {
            for (auto& o : objects_)
                if (visible(*o, includeInactive))
                    for (auto& c : o->components_)
                        if (!c->destroyed_)
                            if (T* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if constexpr (std::is_final_v<T>) {
            for (Component* c : ofType(&T::TypeTag))
                if (!c->destroyed_ && visible(*c->owner_, includeInactive))
                    out.push_back(static_cast<T*>(c));
        } else {
            for (auto& o : objects_)
                if (visible(*o, includeInactive))
                    for (auto& c : o->components_)
                        if (!c->destroyed_)
                            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    Component* findComponentByType(std::string_view typeName, bool includeInactive = false) const;
    GameObject* find(std::string_view name) const; // active live object by name
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> liveObjects() const;

    // Objects named by the scene fields that reference them ("spawnBtn",
    // "floor:3"), for the control script. The latest scene's name wins.
    void setNamedObject(const std::string& name, GameObject& object) { named_[name] = object; }
    GameObject* namedObject(std::string_view name) const;
    std::map<std::string, GameObject*> namedObjects() const; // the live ones, by name

    // Runs a bound operation of the first active component of that type. False
    // (with the reason in `error`) when there is none or the operation is unknown.
    bool callOperation(std::string_view typeName, std::string_view operation, std::string* error);

    // The app gains or loses focus; delivered to components at the next Input stage.
    void setFocus(bool focused);

    // Routines (used through Component).
    RoutineHandle startRoutine(Component& owner, Routine routine, std::string invokeName = {});
    void stopRoutine(RoutineHandle handle);
    void stopRoutines(const Component& owner, std::string_view invokeName = {});
    void stopInvokes(const Component& owner); // the delayed calls only, not other routines
    bool hasInvoke(const Component& owner, std::string_view invokeName) const;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class SceneBuilder;
    friend class ScenePrototype;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        std::weak_ptr<char> ownerLife;
        Routine::Handle handle;
        std::string invokeName;
        bool stopped = false;
    };
    struct DelayedDestroy {
        std::weak_ptr<char> life;
        GameObject* object;
        double at;
    };

    bool visible(const GameObject& o, bool includeInactive) const {
        return o.isLive() && !o.destroyed_ && (includeInactive || o.activeInHierarchy());
    }
    GameObject& newObject(std::string name, Transform* parent, const SceneRecord& scene);
    // The index of components by their class: every component of every object
    // (templates and loading scenes too), in the order of a walk over the objects.
    void addToIndex(Component& c);
    void removeFromIndex(const Component& c);
    const std::vector<Component*>& ofType(ComponentType type) const;
    GameObject& cloneTree(const GameObject& original, Transform* parent, CloneFixups::Map& map);
    // A copy of one object with its components, not its children, in `scene`
    // under `parent`; its template flag is the original's.
    GameObject& copyObject(const GameObject& original, Transform* parent, const SceneRecord& scene,
                           CloneFixups::Map& map);
    // Takes the objects of `scene` out of the engine (its list and the
    // component index), in creation order, and puts them in `dormant`.
    std::vector<std::unique_ptr<GameObject>> takeObjects(const SceneRecord& scene,
                                                         const SceneRecord& dormant);
    // Brings components' hook state in line with their object's: Awake, OnEnable, OnDisable.
    void refreshTree(GameObject& object);
    void refreshComponent(Component& c);
    void markDestroyed(GameObject& object);
    void destroyMarked();
    void destroyNow(std::vector<GameObject*> objects);
    void destroyScene(const SceneRecord& scene);
    bool resumeIfDue(RoutineEntry& r);
    void runRoutines();
    void finishRoutine(RoutineEntry& r);
    template <class F> void forEachRunning(F&& f);
    void delivered(GameObject& object, bool more);
    void forgetRunning(const std::function<bool(GameObject&)>& gone);

    bool headless_;
    Time time_;
    std::unique_ptr<Clock> clock_;
    FakeClock* fakeClock_ = nullptr;
    Random random_;
    std::unique_ptr<SettingsStore> store_;
    Application app_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextObjectSerial_ = 1;
    // The objects with a component to call each frame, in creation order, so
    // that objects that are not shown cost a frame nothing. An object whose
    // last component stopped stays until the next pass begins; `cursor_` is
    // the place of the object being visited while `inPass_`.
    std::vector<GameObject*> running_;
    std::ptrdiff_t cursor_ = 0;
    bool inPass_ = false;
    std::unordered_map<ComponentType, std::vector<Component*>> byType_;
    std::vector<Component*> destroyedComponents_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool anyMarked_ = false;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    struct StageHook {
        int id;
        std::function<void()> fn;
    };
    std::array<std::vector<StageHook>, size_t(FrameStage::Count)> hooks_;
    struct FrameStartHook {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<FrameStartHook> frameStartHooks_;
    int nextHookId_ = 1;
    std::vector<bool> pendingFocus_;
    std::map<std::string, Ref<GameObject>, std::less<>> named_;
    bool inFrame_ = false;
    std::map<std::type_index, std::shared_ptr<void>> contexts_;
    SceneManager scenes_; // last: its records outlive no object, and it uses the members above
};

} // namespace gyrix
