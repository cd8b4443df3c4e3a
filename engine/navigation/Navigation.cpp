/*
 * Builds a navigation mesh with Recast from the colliders under the live surfaces and steers
 * agents over it with Detour's crowd. A loaded scene triggers build(), which gathers the
 * triangles, makes or reuses a tile, sets up mesh, query and crowd, and places the waiting agents.
 * In the Navigation stage update() feeds the objects' positions to the crowd, steps it, and writes
 * velocities or positions back. An agent's crowdIndex_ ties it to the current crowd and is -1
 * outside it, so it must be cleared whenever the crowd is freed.
 */
#include "engine/navigation/Navigation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace gyrix {

namespace {

// The crowd's capacity; place() logs an error and leaves the agent out when no slot is left.
constexpr int MaxAgents = 512;
constexpr int MaxQueryNodes = 4096;
constexpr int MaxGridCells = 2048;       // per side; a bigger world gets coarser cells
constexpr float MaxCoordinate = 5000.0f; // metres from the origin, on every axis
// Set on walkable polygons and asked for by both the query filter and the crowd's filter; a
// polygon without it is neither found nor crossed.
constexpr unsigned short WalkFlag = 1;

// World triangles, Recast layout.
struct Geometry {
    // Three floats for each vertex in verts, three vertex indices for each triangle in tris.
    std::vector<float> verts;
    std::vector<int> tris;

    int vertex(const glm::vec3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return int(verts.size() / 3 - 1);
    }
    // Adds a triangle; with `upwards`, one facing down is turned over (meshes
    // of either winding give a walkable top).
    void triangle(int a, int b, int c, bool upwards) {
        if (upwards) {
            glm::vec3 A(verts[a * 3], verts[a * 3 + 1], verts[a * 3 + 2]);
            glm::vec3 B(verts[b * 3], verts[b * 3 + 1], verts[b * 3 + 2]);
            glm::vec3 C(verts[c * 3], verts[c * 3 + 1], verts[c * 3 + 2]);
            // The y of the cross product tells which way the triangle faces. For A (0,0,0), B
            // (1,0,0), C (0,0,1) it is -1, so B and C change places and it becomes 1.
            if (glm::cross(B - A, C - A).y < 0) std::swap(b, c);
        }
        tris.insert(tris.end(), {a, b, c});
    }
    // A convex face, its points in order; turned to face away from `inside`.
    void face(const std::vector<int>& idx, const glm::vec3& inside) {
        glm::vec3 A(verts[idx[0] * 3], verts[idx[0] * 3 + 1], verts[idx[0] * 3 + 2]);
        glm::vec3 B(verts[idx[1] * 3], verts[idx[1] * 3 + 1], verts[idx[1] * 3 + 2]);
        glm::vec3 C(verts[idx[2] * 3], verts[idx[2] * 3 + 1], verts[idx[2] * 3 + 2]);
        // The first three points give the normal; a negative dot product with the direction out
        // from `inside` means it points inwards. The points must therefore not start with three in
        // a line.
        bool flip = glm::dot(glm::cross(B - A, C - A), A - inside) < 0;
        // A fan around the first point: four points give triangles 0,1,2 and 0,2,3, or 0,2,1 and
        // 0,3,2 when flipped.
        for (size_t i = 1; i + 1 < idx.size(); ++i)
            if (flip)
                tris.insert(tris.end(), {idx[0], idx[i + 1], idx[i]});
            else
                tris.insert(tris.end(), {idx[0], idx[i], idx[i + 1]});
    }
};

// Adds the collider's shape in world space, each point taken through the whole transform so that
// parents' rotation and scale count. Solid shapes have their faces turned outwards, because Recast
// takes only triangles facing up as walkable. A collider of another type adds nothing.
void addCollider(Geometry& g, const Collider& c) {
    glm::mat4 m = c.transform().localToWorld();
    auto world = [&](const glm::vec3& local) {
        return glm::vec3(m * glm::vec4(c.center + local, 1.0f));
    };
    glm::vec3 inside = world(glm::vec3(0.0f));
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        glm::vec3 h = b->size * 0.5f;
        // The bits of i choose the side on x, y and z: corner 5 (binary 101) lies at +x, -y, +z.
        int v[8];
        for (int i = 0; i < 8; ++i)
            v[i] =
                g.vertex(world({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}));
        // Each row goes around the rim of one side, so 0,1,3,2 is the -z side. The rows do not
        // share one winding; face() settles that.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (auto& f : faces)
            g.face({v[f[0]], v[f[1]], v[f[2]], v[f[3]]}, inside);
    } else if (auto* y = dynamic_cast<const CylinderCollider*>(&c)) {
        constexpr int Segments = 32;
        float hh = y->height * 0.5f;
        std::vector<int> top, bottom;
        for (int i = 0; i < Segments; ++i) {
            float a = float(i) * 6.2831853f / float(Segments);
            glm::vec3 r(std::cos(a) * y->radius, 0.0f, std::sin(a) * y->radius);
            top.push_back(g.vertex(world(r + glm::vec3(0, hh, 0))));
            bottom.push_back(g.vertex(world(r - glm::vec3(0, hh, 0))));
        }
        g.face(top, inside);
        g.face(bottom, inside);
        for (int i = 0; i < Segments; ++i) {
            // The last side wraps around: segment 31 joins with segment 0.
            int j = (i + 1) % Segments;
            g.face({top[i], top[j], bottom[j], bottom[i]}, inside);
        }
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(&c)) {
        // Mesh indices count from the mesh's own first vertex. With 8 box corners already stored,
        // base is 8 and index 2 becomes 10.
        int base = int(g.verts.size() / 3);
        for (const glm::vec3& v : mc->vertices)
            g.vertex(world(v));
        int n = int(mc->vertices.size());
        for (size_t i = 0; i + 2 < mc->indices.size(); i += 3) {
            int a = mc->indices[i], b = mc->indices[i + 1], d = mc->indices[i + 2];
            // An index outside the mesh would read past its vertices, or pick up another
            // collider's, so the triangle is left out.
            if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
            g.triangle(base + a, base + b, base + d, true);
        }
    }
}

// Why a collider's shape, just added from `firstValue` on, cannot go into the
// build (which breaks on flat, mirrored or boundless geometry), naming the
// object and field at fault; none when it can.
std::optional<std::string> shapeProblem(const Collider& c, const Geometry& g, size_t firstValue) {
    // The scales of all ancestors multiply into the shape, so one bad axis anywhere up to the root
    // is enough to refuse it.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const glm::vec3& s = t->localScale;
        // Written as a negated test so that NaN, which fails every comparison, is caught as well.
        // The same goes for the coordinate test below.
        if (!(s.x > 0 && s.y > 0 && s.z > 0)) {
            char text[96];
            std::snprintf(text, sizeof text, "[%g, %g, %g]", double(s.x), double(s.y), double(s.z));
            return "object '" + t->gameObject().path() +
                   "', field 'scale': walkable geometry needs every axis above 0, not " + text;
        }
    }
    // Only the values this collider added are looked at, so the message names the right object.
    for (size_t i = firstValue; i < g.verts.size(); ++i)
        if (!(std::abs(g.verts[i]) <= MaxCoordinate))
            return "object '" + c.gameObject().path() + "', component " +
                   std::string(c.typeName()) + ": walkable geometry must lie within " +
                   std::to_string(int(MaxCoordinate)) +
                   " m of the origin (check 'position', 'scale' and 'size' here and above)";
    return std::nullopt;
}

// Adds the walkable colliders of `o` and its children; stops at the first one
// that cannot be built, saying why in `problem`.
void collect(Geometry& g, GameObject& o, std::optional<std::string>& problem) {
    // An inactive object takes its whole subtree out of the mesh.
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->enabled() && !c->isTrigger) {
            // Noted before the shape is added, so that shapeProblem() can tell its values from the
            // earlier ones.
            size_t first = g.verts.size();
            addCollider(g, *c);
            if ((problem = shapeProblem(*c, g, first))) return;
        }
    for (Transform* child : o.transform().children()) {
        collect(g, child->gameObject(), problem);
        if (problem) return;
    }
}

// The Recast pipeline for one tile over the whole geometry; empty when the
// geometry has no walkable area.
std::vector<unsigned char> buildTile(const Geometry& g, const NavMeshSurface& s) {
    std::vector<unsigned char> out;
    int nv = int(g.verts.size() / 3), nt = int(g.tris.size() / 3);
    if (nt == 0) return out;

    rcConfig cfg{};
    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), nv, bmin, bmax);
    float radius = std::max(s.agentRadius, 0.0f);
    // Without a set cell size a cell is half the agent's radius, at least 0.05 m: radius 0.5 gives
    // 0.25.
    float cs = s.cellSize > 0 ? s.cellSize : std::max(radius * 0.5f, 0.05f);
    float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    // Keeps the grid within MaxGridCells a side. A world 1000 m wide needs cells of about 0.49 m,
    // which then replaces 0.25.
    cs = std::max(cs, extent / float(MaxGridCells));
    float ch = cs * 0.5f;
    // Room below the lowest point and an agent's height above the highest, so that the outermost
    // floors do not lie on the edge of the grid.
    bmin[1] -= ch * 2;
    bmax[1] += std::max(s.agentHeight, 0.1f) + ch * 2;
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 90.0f);
    // From here sizes are in cells, rounded to the strict side: height and radius up, climb down.
    // With cs 0.25 and ch 0.125, a height of 2 m is 16 cells, a climb of 0.4 m is 3 and a radius
    // of 0.5 m is 2. Recast needs a height of at least 3 cells.
    cfg.walkableHeight = std::max(3, int(std::ceil(std::max(s.agentHeight, 0.1f) / ch)));
    cfg.walkableClimb = int(std::floor(std::max(s.maxClimb, 0.0f) / ch));
    cfg.walkableRadius = int(std::ceil(radius / cs));
    cfg.maxEdgeLen = int(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells, so they grow with the cell size: at 0.25 m, 64 cells are 4
    // square metres and 400 cells are 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The Recast objects are raw allocations, so each return below has to call this first.
    auto cleanup = [&] {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    };
    // Triangles start as not walkable and only those within the slope limit get marked. The steep
    // ones are still rasterized, so they block the way.
    std::vector<unsigned char> areas(size_t(nt), RC_NULL_AREA);
    bool ok =
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (ok) {
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nv, g.tris.data(), nt,
                                areas.data());
        ok = rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), areas.data(), nt, *hf,
                                  cfg.walkableClimb);
    }
    if (ok) {
        // This filter can make spans walkable again, such as a kerb lower than the climb, so it
        // runs before the ledge and headroom filters judge them.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    }
    // Pulls the walkable area in by the agent's radius, so that an agent's centre on the mesh
    // keeps its body clear of walls and edges.
    if (ok) ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The distance field has to be there before the regions, which are grown from it.
    if (ok) ok = rcBuildDistanceField(&ctx, *chf);
    if (ok) ok = rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    if (ok) ok = rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    if (ok) ok = rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    if (ok)
        ok = rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *dmesh);
    // Detour stores vertex indices in 16 bits, so a mesh with 0xffff vertices or more counts as a
    // failure too.
    if (!ok || pmesh->npolys == 0 || pmesh->nverts >= 0xffff) {
        cleanup();
        return out;
    }
    // Recast leaves the flags at 0, and the filters would then turn down every polygon.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, not in cells as cfg does.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = radius;
    p.walkableClimb = s.maxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // On failure `out` stays empty, which build() reports as no walkable area.
    if (dtCreateNavMeshData(&p, &data, &size)) out.assign(data, data + size);
    dtFree(data);
    cleanup();
    return out;
}

} // namespace

// ---- lifetime ----

NavigationSystem::NavigationSystem(Engine& engine)
    : engine_(engine), filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(WalkFlag);
    filter_->setExcludeFlags(0);
}

// Agents and surfaces are not owned and may live longer than the system, so their pointers back to
// it are cleared.
NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : agents_) {
        a->nav_ = nullptr;
        a->crowdIndex_ = -1;
    }
    for (NavMeshSurface* s : surfaces_)
        s->nav_ = nullptr;
    freeMesh();
}

NavigationSystem* NavigationSystem::of(Engine& engine) {
    return engine.findContext<NavigationSystem>();
}

void NavigationSystem::install(Engine& engine) {
    // A second call must not add the hook and the listener again, or every frame would update the
    // agents twice.
    if (of(engine)) return;
    NavigationSystem& sys = engine.context<NavigationSystem>();
    engine.addStageHook(FrameStage::Navigation, [&sys] { sys.update(); });
    engine.scenes().addLoadedListener(nullptr, [&engine](const SceneRecord&) {
        if (NavigationSystem* s = of(engine)) s->build();
    });
}

// Safe to call with nothing built, since Detour's free functions accept null. The crowd and the
// query point into the mesh, so they go before it. Agents keep their destinations, which place()
// sends to the next crowd.
void NavigationSystem::freeMesh() {
    for (NavMeshAgent* a : agents_)
        a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
}

// ---- membership ----

// A surface that comes or goes outside a scene activation has the mesh
// rebuilt at the next Navigation stage; one that goes takes the mesh with it
// at once (its agents wait for the new one).
void NavigationSystem::add(NavMeshSurface& s) {
    // A surface already registered is left alone, so it cannot stand in the list twice.
    if (s.nav_) return;
    s.nav_ = this;
    surfaces_.push_back(&s);
    meshStale_ = true;
}

void NavigationSystem::remove(NavMeshSurface& s) {
    if (s.nav_ != this) return;
    std::erase(surfaces_, &s);
    s.nav_ = nullptr;
    freeMesh();
    meshStale_ = true;
}

void NavigationSystem::add(NavMeshAgent& a) {
    if (a.nav_) return;
    a.nav_ = this;
    a.crowdIndex_ = -1;
    a.offMeshLogged_ = false;
    agents_.push_back(&a);
    // Without a mesh the agent just waits in the list, and the next successful build() places it.
    if (mesh_) place(a, true);
}

void NavigationSystem::remove(NavMeshAgent& a) {
    if (a.nav_ != this) return;
    // Gives the crowd slot back while the index is still known.
    unplace(a);
    std::erase(agents_, &a);
    a.nav_ = nullptr;
}

// ---- building ----

bool NavigationSystem::build() {
    // The old mesh goes first, so a failed build leaves none at all. The stale mark is cleared
    // even then, so update() does not repeat a failing build every frame.
    freeMesh();
    meshStale_ = false;
    Geometry g;
    const NavMeshSurface* settings = nullptr;
    std::optional<std::string> problem;
    for (NavMeshSurface* s : surfaces_) {
        // Surfaces of scenes that are not live are passed over, both as geometry and as the source
        // of the settings.
        if (!s->gameObject().isLive()) continue;
        if (!settings) settings = s;
        collect(g, s->gameObject(), problem);
        if (problem) {
            // Broken scene data: a battle without navigation cannot be played.
            Log::get().error("navigation: " + *problem);
            engine_.app().fail("the navigation mesh cannot be built");
            return false;
        }
    }
    if (!settings) return false;
    // A level change brings the same arena again: its tile is kept, not rebuilt.
    std::array<float, 5> how{settings->agentRadius, settings->agentHeight, settings->maxClimb,
                             settings->maxSlope, settings->cellSize};
    // The comparison is exact: one moved vertex or changed setting makes a new tile. In the braces
    // the members are evaluated from left to right, so buildTile() reads the geometry before it is
    // moved away. An empty result is kept too, so the same unwalkable geometry is not processed
    // again.
    if (!built_ || built_->verts != g.verts || built_->tris != g.tris || built_->settings != how)
        built_ = std::make_shared<const BuiltTile>(
            BuiltTile{buildTile(g, *settings), std::move(g.verts), std::move(g.tris), how});
    const std::vector<unsigned char>& tile = built_->data;
    if (tile.empty()) {
        Log::get().error("navigation: no walkable area in the NavMeshSurface geometry (" +
                         std::to_string(built_->tris.size() / 3) + " triangles)");
        return false;
    }
    // The mesh owns and frees its copy of the tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (data) std::copy(tile.begin(), tile.end(), data);
    mesh_ = dtAllocNavMesh();
    if (!data || !mesh_ || dtStatusFailed(mesh_->init(data, int(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data); // not taken by the mesh
        freeMesh();
        Log::get().error("navigation: the mesh could not be set up");
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    // The crowd is set up for the largest radius among the registered agents and at least 2 m:
    // agents of 0.5 m give 2, one of 3 m gives 3.
    float maxRadius = 2.0f;
    for (NavMeshAgent* a : agents_)
        maxRadius = std::max(maxRadius, a->radius);
    // The order matters: the pointers are tested before init() is called on them.
    if (!query_ || !crowd_ || dtStatusFailed(query_->init(mesh_, MaxQueryNodes)) ||
        !crowd_->init(MaxAgents, maxRadius, mesh_)) {
        freeMesh();
        Log::get().error("navigation: the mesh could not be set up");
        return false;
    }
    // Kept for the reach in place() and update(): an object may stand on real ground up to this
    // far outside the shrunken mesh.
    erosion_ = std::max(settings->agentRadius, 0.0f);
    // The crowd has filters of its own. Filter 0, which paramsOf() selects, has to agree with
    // filter_, or agents could be sent to polygons they may not cross.
    dtQueryFilter* cf = crowd_->getEditableFilter(0);
    cf->setIncludeFlags(WalkFlag);
    cf->setExcludeFlags(0);
    // Starts from the crowd's defaults and changes four values, then stores them in slot 0, the
    // one paramsOf() names.
    dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 7;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &oa);
    // Must come last, as it needs the query, the crowd and erosion_. freeMesh() has reset all
    // indices, so each agent is added afresh.
    for (NavMeshAgent* a : agents_)
        place(*a, true);
    return true;
}

std::optional<glm::vec3> NavigationSystem::nearest(const glm::vec3& p,
                                                   const glm::vec3& halfExtents) const {
    if (!query_) return std::nullopt;
    dtPolyRef ref = 0;
    float pt[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both have to
    // be checked.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, pt)) ||
        !ref)
        return std::nullopt;
    return glm::vec3(pt[0], pt[1], pt[2]);
}

// ---- agents ----

glm::vec3 NavigationSystem::agentPosition(const NavMeshAgent& a) const {
    // The point under the object that should touch the mesh: an object at y 1 with baseOffset 1
    // stands at 0. update() adds the offset back when it moves the object.
    return a.transform().position() - glm::vec3(0.0f, a.baseOffset, 0.0f);
}

namespace {

// Turns the agent's fields into crowd parameters, raising zero or negative sizes and limits to
// usable values. It is called again each frame, so changed fields take effect without placing the
// agent anew. With radius 0.5, neighbours count within 2 m, or 6 m with avoidance.
dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    // Neighbours matter for avoidance; without it only to keep agents apart.
    p.collisionQueryRange = p.radius * (a.avoidance ? 12.0f : 4.0f);
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    return p;
}

// Distance on the ground plane; differences in height are left out.
float horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace

// Puts the agent into the crowd if its object is near enough to the mesh, and returns whether it
// is in. An agent already placed stays as it is.
bool NavigationSystem::place(NavMeshAgent& a, bool log) {
    if (a.crowdIndex_ >= 0) return true;
    if (!crowd_) return false;
    glm::vec3 pos = agentPosition(a);
    // Near enough: over the mesh, or off its edge by no more than the build's
    // erosion plus the agent's radius (the body still stands on the geometry).
    float reach = erosion_ + a.radius;
    // With erosion and radius both 0.5 the reach is 1 m and the box extends 1.1 m each way. Its
    // corners lie about 1.56 m off, so the distance is tested again below.
    glm::vec3 ext(reach + 0.1f, std::max(a.height, 0.5f), reach + 0.1f);
    std::optional<glm::vec3> at = nearest(pos, ext);
    if (!at || horizontal(*at, pos) > reach) {
        // One message for each time the agent is off the mesh; setDestination() passes false and
        // tries quietly.
        if (log && !a.offMeshLogged_) {
            a.offMeshLogged_ = true;
            Log::get().info("NavMeshAgent on '" + a.gameObject().name +
                            "' is not on the navigation mesh; it stays inactive");
        }
        return false;
    }
    dtCrowdAgentParams p = paramsOf(a);
    // The agent starts at the point found on the mesh, not at the object's own position.
    int idx = crowd_->addAgent(&at->x, &p);
    if (idx < 0) {
        Log::get().error("navigation: no room for another agent ('" + a.gameObject().name + "')");
        return false;
    }
    a.crowdIndex_ = idx;
    a.offMeshLogged_ = false;
    // The new slot knows nothing of an earlier path, so the state starts over and a remembered
    // destination is sent again.
    a.arrived_ = false;
    a.destinationSent_ = false;
    if (a.hasDestination_) sendDestination(a);
    return true;
}

void NavigationSystem::unplace(NavMeshAgent& a) {
    // The destination itself is kept, so the agent can go on towards it when it is placed again.
    if (a.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.destinationSent_ = false;
}

bool NavigationSystem::sendDestination(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0 || !query_) return false;
    // A wider search than in place(), since a target may lie somewhat off the mesh: radius 0.5 and
    // height 2 look 2 m sideways and 4 m up and down.
    glm::vec3 ext(std::max(a.radius * 4.0f, 2.0f), std::max(a.height * 2.0f, 4.0f),
                  std::max(a.radius * 4.0f, 2.0f));
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(
            query_->findNearestPoly(&a.destination_.x, &ext.x, filter_.get(), &ref, pt)) ||
        !ref)
        return false;
    a.arrived_ = false;
    // This only files the request; the crowd finds the path in its later updates, which is why
    // update() checks targetState.
    a.destinationSent_ = crowd_->requestMoveTarget(a.crowdIndex_, ref, pt);
    return a.destinationSent_;
}

bool NavigationSystem::setDestination(NavMeshAgent& a, const glm::vec3& target) {
    // Stored before anything can fail, so that a later placing or update can still send it.
    a.destination_ = target;
    a.hasDestination_ = true;
    a.destinationSent_ = false;
    // An agent outside the crowd gets another try here, as its object may have come back near the
    // mesh.
    if (a.crowdIndex_ < 0 && !place(a, false)) return false;
    return sendDestination(a);
}

void NavigationSystem::resetPath(NavMeshAgent& a) {
    a.hasDestination_ = false;
    a.destinationSent_ = false;
    a.arrived_ = false;
    if (a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
}

float NavigationSystem::remainingDistance(const NavMeshAgent& a) const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // An index of 0 or more implies a crowd, so no further check for null is needed below.
    if (a.crowdIndex_ < 0 || !a.hasDestination_ || !a.destinationSent_) return inf;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    glm::vec3 target(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]);
    if (ag->ncorners == 0) return glm::length(target - at);
    float d = 0;
    glm::vec3 prev = at;
    // Adds up the way from corner to corner: corners 3 m and then 4 m on, with the target 5 m past
    // the last, give 12.
    for (int i = 0; i < ag->ncorners; ++i) {
        glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    // The crowd lists only the next few corners. If the last one is not the end of the path, the
    // rest is taken as a straight line, so the result can be shorter than the real way.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(target - prev);
    return d;
}

glm::vec3 NavigationSystem::desiredVelocity(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0) return glm::vec3(0.0f);
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

void NavigationSystem::update() {
    // Surfaces added or removed since the last stage are dealt with before any agent moves.
    if (meshStale_) build();
    if (!crowd_) return;
    float dt = engine_.time().deltaTime();
    // With game time stopped, nothing is steered and no velocity is written.
    if (!(dt > 0)) return;

    // 1. Start from where each object is now (physics may have moved it).
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        dtCrowdAgentParams params = paramsOf(*a);
        crowd_->updateAgentParameters(a->crowdIndex_, &params);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        glm::vec3 pos = agentPosition(*a);
        // Slides the agent's point over the mesh towards the object. It stops at the mesh's edge,
        // so the gap between the two shows how far the object has left it.
        ag->corridor.movePosition(&pos.x, query_, filter_.get());
        dtVcopy(ag->npos, ag->corridor.getPos());
        glm::vec3 onMesh(ag->npos[0], ag->npos[1], ag->npos[2]);
        float reach = erosion_ + a->radius;
        // Only falling counts: with height 2 an object more than 1 m under the mesh is off it,
        // while one above it, as in a jump, stays. The extra 0.1 m of reach below keeps an agent
        // just placed at the limit from being dropped at once.
        bool below = pos.y < onMesh.y - std::max(a->height * 0.5f, 0.5f);
        if (horizontal(onMesh, pos) > reach + 0.1f || below) {
            // update() does not place it again; that takes a new destination, a rebuild or
            // enabling the agent again.
            unplace(*a);
            if (!a->offMeshLogged_) {
                a->offMeshLogged_ = true;
                Log::get().info("NavMeshAgent on '" + a->gameObject().name +
                                "' left the navigation mesh; it stays inactive");
            }
            continue;
        }
        Rigidbody* rb = a->gameObject().getComponent<Rigidbody>();
        if (rb && rb->isActiveAndEnabled() && !rb->isKinematic()) {
            // The crowd plans from the body's real velocity, so pushes and collisions since the
            // last frame are taken into account.
            glm::vec3 v = rb->velocity();
            ag->vel[0] = v.x;
            ag->vel[1] = 0;
            ag->vel[2] = v.z;
        }
        // 2. Hold still within the stopping distance; go on once the goal is farther again.
        if (a->hasDestination_ && a->destinationSent_ == false) sendDestination(*a);
        if (a->hasDestination_ && a->destinationSent_) {
            float left = remainingDistance(*a);
            // Only a valid target has a path whose length can be trusted for stopping. Asking for
            // zero velocity replaces the target in the crowd, so the other branch measures to
            // destination_ instead. With stoppingDistance 2 and radius 0.5 the agent stops at 2 m
            // and sets off again beyond 2.5 m; the gap keeps it from switching back and forth.
            if (!a->arrived_ && a->stoppingDistance > 0 && left <= a->stoppingDistance &&
                ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                float zero[3] = {0, 0, 0};
                crowd_->requestMoveVelocity(a->crowdIndex_, zero);
                a->arrived_ = true;
            } else if (a->arrived_ &&
                       horizontal(pos, a->destination_) > a->stoppingDistance + a->radius) {
                sendDestination(*a);
            }
        }
    }

    // 3. The crowd plans and integrates.
    crowd_->update(dt, nullptr);

    // 4. Move what the agents drive.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        glm::vec3 v(ag->vel[0], ag->vel[1], ag->vel[2]);
        Rigidbody* rb = a->gameObject().getComponent<Rigidbody>();
        if (rb && rb->isActiveAndEnabled() && !rb->isKinematic()) {
            // The vertical speed stays the body's own; overwriting it would cancel gravity.
            glm::vec3 cur = rb->velocity();
            rb->setVelocity({v.x, cur.y, v.z});
            continue;
        }
        if (!a->hasDestination_) continue; // without a destination it follows its transform
        Transform& t = a->transform();
        t.setPosition(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]) +
                      glm::vec3(0.0f, a->baseOffset, 0.0f));
        glm::vec2 flat(v.x, v.z);
        // Below 0.05 m/s the direction is too unsteady to turn to, and a zero vector could not be
        // normalized.
        if (a->updateRotation && glm::length(flat) > 0.05f) {
            // quatLookAt() points -z along the direction given. An object's forward is +z, so the
            // velocity goes in negated.
            glm::quat want =
                glm::quatLookAt(glm::normalize(glm::vec3(-v.x, 0.0f, -v.z)), glm::vec3(0, 1, 0));
            glm::quat now = t.rotation();
            // The angle between the two rotations. A quaternion and its negative are the same
            // rotation, hence abs(); min() keeps rounding from taking acos() out of its range.
            float angle =
                glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, want)))));
            // At 120 degrees a second and 1/60 s a step is 2 degrees, so a turn of 90 covers 2/90
            // of the way. The last step lands exactly on `want`, and the small-angle test avoids
            // dividing by almost zero.
            float step = a->angularSpeed * dt;
            t.setRotation(angle <= step || angle < 1e-3f ? want
                                                         : glm::slerp(now, want, step / angle));
        }
    }
}

// ---- public functions ----

void installNavigation(Engine& engine) {
    auto& reg = ComponentRegistry::of(engine);
    reg.add<NavMeshSurface>();
    reg.add<NavMeshAgent>();
    NavigationSystem::install(engine);
}

namespace Navigation {

bool buildNavMesh(Engine& engine) {
    NavigationSystem* n = NavigationSystem::of(engine);
    return n && n->build();
}

bool hasNavMesh(Engine& engine) {
    NavigationSystem* n = NavigationSystem::of(engine);
    return n && n->hasMesh();
}

void shareBuild(Engine& from, Engine& to) {
    NavigationSystem* source = NavigationSystem::of(from);
    NavigationSystem* target = NavigationSystem::of(to);
    // Does nothing unless navigation is installed on both engines.
    if (source && target) target->shareBuild(*source);
}

std::optional<glm::vec3> samplePosition(Engine& engine, const glm::vec3& position,
                                        float maxDistance) {
    NavigationSystem* n = NavigationSystem::of(engine);
    if (!n) return std::nullopt;
    auto p = n->nearest(position, glm::vec3(maxDistance));
    // The search box reaches farther at its corners than maxDistance: for 1 m they are about 1.73
    // m away, so a point found there is dropped.
    if (p && glm::length(*p - position) > maxDistance) return std::nullopt;
    return p;
}

} // namespace Navigation

} // namespace gyrix
