#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;
class GameObject;
class ScenePrototype;
class Transform;

// One loaded (or loading) scene.
struct SceneRecord {
    int id = 0;
    std::string name;
    int buildIndex = -1;
    bool live = false;                      // activated: its objects run
    bool persistent = false;                // the scene of objects that survive scene changes
    std::vector<Ref<GameObject>> survivors; // roots moved to the persistent scene on activation
};

// Creates the objects of a scene being built. Objects made here stay dormant
// until the scene is activated.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, SceneRecord& scene) : engine_(engine), scene_(scene) {}
    GameObject& create(std::string name, Transform* parent = nullptr);
    // A template: never runs itself, only its copies do (Engine::instantiate).
    GameObject& createTemplate(std::string name, Transform* parent = nullptr);
    // The root object survives later scene changes once this scene is active.
    void keepAcrossScenes(GameObject& root);
    // Names an object for the control script (Engine::setNamedObject).
    void nameObject(const std::string& name, GameObject& object);
    // Declares the scene just built the same at every load: it depends on
    // nothing that changes between loads. From its second load on, the
    // manager keeps it dormant and later loads copy it instead of building.
    void sameEveryLoad() { sameEveryLoad_ = true; }
    const SceneRecord& scene() const { return scene_; }
    Engine& engine() const { return engine_; }
    std::vector<GameObject*> roots() const; // root objects built so far, in creation order

private:
    friend class SceneManager;
    Engine& engine_;
    SceneRecord& scene_;
    std::vector<std::pair<std::string, Ref<GameObject>>> names_; // in the order given
    bool sameEveryLoad_ = false;
};

// A background scene load. progress runs from 0 to 0.9 while loading, waits at
// 0.9 while activation is held, and is 1 once the scene is active.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool built_ = false;
    int recordId_ = 0;
};

// Scenes by name and build index; loading, activation and the loaded notification.
class SceneManager {
public:
    using Builder = std::function<void(SceneBuilder&)>;
    using LoadedListener = std::function<void(const SceneRecord&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Build indices follow registration order, from 0.
    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;
    int buildIndex(std::string_view name) const; // -1 if unknown
    const std::string& sceneName(int buildIndex) const;
    int sceneCount() const { return int(scenes_.size()); }

    // Loads and activates a scene, replacing the loaded ones. Inside a frame the
    // switch happens at its end, so no hook sees the world change under it.
    // Returns false (and logs) for an unknown scene.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Starts a background load; null (and a log line) for an unknown scene.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const;
    int activeSceneBuildIndex() const;

    // The listener runs after each activation; it is dropped when its owner is destroyed.
    void addLoadedListener(const Object* owner, LoadedListener listener);

    // Called by the engine at the end of each frame.
    void endOfFrame();

    // The dormant copy of a scene declared the same at every load, once it
    // has been made (at its second load); null before.
    std::shared_ptr<const ScenePrototype> prototype(std::string_view name) const;
    // Loads of the scene copy `prototype`, made by another engine with the
    // same scene registered, instead of building it: engines that each
    // load the same scene once (a simulator's) pay for a copy only. The
    // pointer must keep the engine that made it alive.
    void usePrototype(std::string_view name, std::shared_ptr<const ScenePrototype> prototype);

    const SceneRecord& persistentScene() const { return *persistent_; }
    const SceneRecord* activeScene() const { return active_; }

private:
    struct Entry {
        std::string name;
        Builder builder;
        int sameBuilds = 0;                              // builds declared the same at every load
        std::shared_ptr<const ScenePrototype> prototype; // see SceneBuilder::sameEveryLoad
    };
    struct Listener {
        bool owned;
        std::weak_ptr<char> owner;
        LoadedListener fn;
    };
    const Entry* entry(std::string_view name) const;
    Entry* entry(std::string_view name);
    SceneRecord& newRecord(const Entry& e);
    void build(SceneRecord& record, Entry& e);
    void activate(SceneRecord& record);
    std::shared_ptr<AsyncOperation> startAsync(const Entry* e);

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::vector<std::unique_ptr<SceneRecord>> records_;
    SceneRecord* persistent_;
    SceneRecord* active_ = nullptr;
    int nextId_ = 1;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::vector<Listener> listeners_;
};

} // namespace gyrix
