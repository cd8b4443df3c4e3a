// What objects that are not shown cost a frame. A scene of 100 shown objects,
// each with a component called every frame, beside 0 or 100,000 instances of
// the same object under one inactive parent, as a scene file builds them.
//
// HiddenObjects/N: one frame with N hidden objects. Target: the frame with
// 100,000 hidden objects costs about what the frame without them costs (a
// ratio of the two times near 1).
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/scene_format/SceneDescription.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

class Counter : public gyrix::Component {
    GYRIX_COMPONENT(Counter)
public:
    static const gyrix::FieldTableBase& fields() {
        static const gyrix::FieldTable<Counter> table("Counts its frames.");
        return table;
    }
    void Update() override { ++frames; }
    long frames = 0;
};

nlohmann::json scene(int hidden) {
    nlohmann::json shown = nlohmann::json::array(), pile = nlohmann::json::array();
    for (int i = 0; i < 100; ++i)
        shown.push_back({{"name", "s" + std::to_string(i)}, {"instance", "Unit"}});
    for (int i = 0; i < hidden; ++i)
        pile.push_back({{"name", "h" + std::to_string(i)}, {"instance", "Unit"}});
    return {{"objects",
             {{{"name", "Unit"}, {"template", true}, {"components", {{{"type", "Counter"}}}}},
              {{"name", "Shown"}, {"children", shown}},
              {{"name", "Hidden"}, {"active", false}, {"children", pile}}}}};
}

void HiddenObjects(benchmark::State& state) {
    gyrix::Engine engine;
    gyrix::ComponentRegistry::get().add<Counter>();
    nlohmann::json description = scene(int(state.range(0)));
    bool built = false;
    engine.scenes().registerScene("s", [&](gyrix::SceneBuilder& b) {
        built = gyrix::buildSceneFromJson(b, description, "s.json");
    });
    engine.scenes().loadScene("s");
    if (!built) throw std::runtime_error("the scene does not build");
    engine.frame(1.0f / 60);
    for (auto _ : state)
        engine.frame(1.0f / 60);
}
BENCHMARK(HiddenObjects)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
