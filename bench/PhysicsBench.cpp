// Cost of the battle's physics and navigation on one core.
//
// BM_StepAndCrowd: one frame of 0.02 s game time, which runs exactly one
// fixed physics step and one crowd update, on a 30 x 30 m walled arena with 50
// dynamic spinning tops (cylinders, upright) steered by 50 agents towards
// other units and re-targeted every 0.3 s, as the battle does. Target: median
// under 0.5 ms.
// BM_RayBatch: 1,000 ray casts (downwards onto the arena and the units, and
// level across it) against the same scene: batchCall:0 makes 1,000
// Physics::raycast calls (each one reads the transforms afresh), batchCall:1
// one Physics::raycastBatch call.
//
// The counters median_us and p99_us are per iteration (one frame, or one
// batch of 1,000 rays), timed one by one.
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using namespace gyrix;
using Clock = std::chrono::steady_clock;

constexpr int kUnits = 50;
constexpr float kHalf = 15.0f; // arena half size, metres

// A small deterministic generator, so runs compare.
struct Lcg {
    uint32_t s = 12345;
    float next() { // 0..1
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

struct Battle {
    Engine engine;
    std::vector<GameObject*> units;
    Lcg rng;
    int frames = 0;

    Battle() {
        installPhysics(engine);
        installNavigation(engine);
        engine.scenes().registerScene("Arena", [](SceneBuilder& b) {
            GameObject& floor = b.create("arena");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<BoxCollider>().size = {2 * kHalf, 1, 2 * kHalf};
            floor.addComponent<NavMeshSurface>();
            for (int i = 0; i < 4; ++i) { // the rim
                GameObject& wall = b.create("rim", &floor.transform());
                bool alongX = i < 2;
                float side = (i % 2) ? kHalf : -kHalf;
                wall.transform().localPosition =
                    alongX ? glm::vec3(0, 1, side) : glm::vec3(side, 1, 0);
                wall.addComponent<BoxCollider>().size =
                    alongX ? glm::vec3(2 * kHalf, 2, 0.5f) : glm::vec3(0.5f, 2, 2 * kHalf);
            }
        });
        engine.scenes().loadScene("Arena");
        for (int i = 0; i < kUnits; ++i) {
            GameObject& u = engine.createObject("unit");
            u.transform().setPosition(
                {float(i % 10) * 2.6f - 11.7f, 0.55f, float(i / 10) * 5.0f - 10.0f});
            auto& c = u.addComponent<CylinderCollider>();
            c.radius = 0.5f;
            c.height = 1.0f;
            auto& rb = u.addComponent<Rigidbody>();
            rb.freezeRotationX = rb.freezeRotationZ = true;
            rb.angularDrag = 0;
            rb.setAngularVelocity({0, 25, 0}); // spinning tops
            auto& agent = u.addComponent<NavMeshAgent>();
            agent.speed = 3.5f;
            agent.acceleration = 12.0f;
            agent.baseOffset = 0.5f;
            units.push_back(&u);
        }
        retarget();
        for (int i = 0; i < 100; ++i)
            frame(); // two seconds: contacts have formed
    }

    void retarget() {
        for (size_t i = 0; i < units.size(); ++i) {
            size_t j = size_t(rng.next() * float(units.size() - 1));
            if (j >= i) ++j;
            if (j >= units.size()) j = 0;
            units[i]->getComponent<NavMeshAgent>()->SetDestination(
                units[j]->transform().position());
        }
    }

    void frame() {
        if (++frames % 15 == 0) retarget(); // every 0.3 s, as the battle's registry does
        for (GameObject* u : units) {       // the tops keep spinning, the agents re-enabled
            auto* rb = u->getComponent<Rigidbody>();
            glm::vec3 w = rb->angularVelocity();
            if (w.y < 20) rb->setAngularVelocity({w.x, 25, w.z});
            auto* agent = u->getComponent<NavMeshAgent>();
            if (!agent->isOnNavMesh()) { // a stray (pushed off): put it back, as a respawn would
                u->transform().setPosition({0, 0.55f, 0});
                rb->setVelocity({0, 0, 0});
                agent->setEnabled(false);
                agent->setEnabled(true);
            }
        }
        engine.frame(Physics::fixedTimeStep);
    }
};

void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_StepAndCrowd(benchmark::State& state) {
    Battle battle;
    std::vector<double> us;
    int steps = Physics::stepCount(battle.engine);
    for (auto _ : state) {
        auto t0 = Clock::now();
        battle.frame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["steps_per_frame"] =
        double(Physics::stepCount(battle.engine) - steps) / double(state.iterations());
    int onMesh = 0;
    for (GameObject* u : battle.units)
        onMesh += u->getComponent<NavMeshAgent>()->isOnNavMesh();
    state.counters["agents_on_mesh"] = onMesh;
    report(state, us);
}
BENCHMARK(BM_StepAndCrowd)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RayBatch(benchmark::State& state) {
    Battle battle;
    Lcg rng;
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        glm::vec3 p(rng.next() * 2 * kHalf - kHalf, 10.0f, rng.next() * 2 * kHalf - kHalf);
        if (i % 4 == 3) // level, across the arena at unit height
            rays.push_back({{-kHalf + 1, 0.5f, p.z}, {1, 0, 0}});
        else
            rays.push_back({p, {0, -1, 0}});
    }
    std::vector<double> us;
    int hits = 0;
    bool batchCall = state.range(0) != 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        hits = 0;
        if (batchCall)
            for (const auto& h : Physics::raycastBatch(battle.engine, rays, 100.0f))
                hits += h.has_value();
        else
            for (const Ray& r : rays)
                hits += Physics::raycast(battle.engine, r, 100.0f).has_value();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    report(state, us);
}
BENCHMARK(BM_RayBatch)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->ArgName("batchCall");

} // namespace

BENCHMARK_MAIN();
