#pragma once

// Navigation on Recast/Detour and DetourCrowd. installNavigation is the
// public entry; NavigationSystem is internal to NavMeshSurface and
// NavMeshAgent.

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace gyrix {

class Engine;
class NavMeshAgent;
class NavMeshSurface;

// Sets up navigation for an engine: the crowd update in FrameStage::Navigation,
// the mesh build on every scene activation and the NavMeshSurface and
// NavMeshAgent component types. Call once per Engine, before scenes are loaded.
void installNavigation(Engine& engine);

namespace Navigation {

// Rebuilds the mesh from the surfaces of the live scenes now. Scene
// activation does this by itself, and surfaces enabled or disabled at other
// times have it rebuilt at the next Navigation stage. Geometry and settings
// equal to the last build's reuse its tile (a level change brings the same
// arena again). False when there is no walkable geometry.
bool buildNavMesh(Engine& engine);
bool hasNavMesh(Engine& engine);
// Hands `to` the last build of `from`, so that its builds of the same
// geometry with the same settings reuse it instead of building again (an
// engine per battle of a simulator). The build is only read from then on:
// the engines may run on different threads.
void shareBuild(Engine& from, Engine& to);
// The nearest point of the mesh within maxDistance (metres) of `position`.
std::optional<glm::vec3> samplePosition(Engine& engine, const glm::vec3& position,
                                        float maxDistance);

} // namespace Navigation

// Internal: the mesh, its query and the crowd of one engine.
class NavigationSystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    static NavigationSystem* of(Engine& engine);
    static void install(Engine& engine);

    void add(NavMeshSurface& s);
    void remove(NavMeshSurface& s);
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);

    bool build();
    bool hasMesh() const { return mesh_ != nullptr; }
    void shareBuild(const NavigationSystem& from) { built_ = from.built_; }
    void update(); // the Navigation stage

    bool setDestination(NavMeshAgent& a, const glm::vec3& target);
    void resetPath(NavMeshAgent& a);
    float remainingDistance(const NavMeshAgent& a) const;
    glm::vec3 desiredVelocity(const NavMeshAgent& a) const;
    std::optional<glm::vec3> nearest(const glm::vec3& p, const glm::vec3& halfExtents) const;

private:
    bool place(NavMeshAgent& a, bool log);
    void unplace(NavMeshAgent& a);
    bool sendDestination(NavMeshAgent& a);
    void freeMesh();
    glm::vec3 agentPosition(const NavMeshAgent& a) const; // object position at the mesh's level

    // A built tile and what it was built from.
    struct BuiltTile {
        std::vector<unsigned char> data; // empty: no walkable area
        std::vector<float> verts;
        std::vector<int> tris;
        std::array<float, 5> settings; // the governing surface's build fields
    };

    Engine& engine_;
    // The last build's, for geometry that has not changed; shared with the
    // engines given it (shareBuild), so never changed once made.
    std::shared_ptr<const BuiltTile> built_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    float erosion_ = 0.5f;                  // agentRadius of the build, metres
    bool meshStale_ = false;                // surfaces changed since the build
    std::vector<NavMeshSurface*> surfaces_; // registration order
    std::vector<NavMeshAgent*> agents_;     // registration order
};

} // namespace gyrix
