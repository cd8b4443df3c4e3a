/*
 * Checks how JSON scene descriptions become mesh renderers, material libraries and particle
 * effects, and which descriptions are refused. The fixture registers one scene, "look", whose
 * builder reads the `description` member; `load` replaces that JSON, loads the scene and returns
 * whether it was built. Tests then look at the components in the engine or at the captured log.
 * The last test needs no fixture: it reads the game's main scene from disk and compares its unit
 * colours with those of PicturePainter.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/ParticleEffect.h"
#include "render/PicturePainter.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// One scene whose description each load replaces.
struct RenderData : ::testing::Test {
    Engine engine;
    LogCapture log;
    nlohmann::json description;
    bool loaded = false;
    RenderData() {
        // The engine has to know the component types before a description names them.
        registerRenderComponents(engine);
        // The lambda reads `description` when the scene is built, not when it is registered, so
        // one registration serves every load.
        engine.scenes().registerScene("look", [this](SceneBuilder& b) {
            loaded = buildSceneFromJson(b, description, "look.json");
        });
    }
    bool load(const std::string& components) {
        // The argument is pasted as text into the component list of one object, "Thing", so it may
        // hold several objects separated by commas. Malformed JSON throws here, before any scene
        // is loaded.
        description = nlohmann::json::parse(R"({"objects": [{"name": "Thing", "components": [)" +
                                            components + "]}]}");
        // Reset first, so a builder that never runs reads as a failure and not as the last load's
        // success. The scene has to be built before loadScene returns, because the flag is read
        // straight after.
        loaded = false;
        engine.scenes().loadScene("look");
        return loaded;
    }
};

} // namespace

TEST_F(RenderData, ScenesDescribeHowObjectsLook) {
    ASSERT_TRUE(load(R"({"type": "MeshRenderer", "mesh": "top", "color": [0.9, 0.2, 0.2, 1],
                         "material": "Tile", "emission": 0.5, "accent": [0, 0, 1, 1]},
                        {"type": "MaterialLibrary", "materials": {
                            "Tile": {"color": [0.5, 0.6, 0.7, 1]},
                            "TileSelected": {"color": [0.4, 0.9, 0.4, 1], "emission": 0.35}}},
                        {"type": "ParticleEffect", "count": 40, "speed": 5, "lifetime": 0.8,
                         "flat": true})"));
    auto* r = engine.findObjectOfType<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, "top");
    EXPECT_EQ(r->color, glm::vec4(0.9f, 0.2f, 0.2f, 1));
    EXPECT_EQ(r->material, "Tile");
    EXPECT_FLOAT_EQ(r->emission, 0.5f);
    EXPECT_EQ(r->accent, glm::vec4(0, 0, 1, 1));
    const Material* selected = MaterialLibrary::find(engine, "TileSelected");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->color, glm::vec4(0.4f, 0.9f, 0.4f, 1));
    EXPECT_FLOAT_EQ(selected->emission, 0.35f);
    // "Tile" gives no emission in the description, so this is the default.
    EXPECT_FLOAT_EQ(MaterialLibrary::find(engine, "Tile")->emission, 0.0f);
    // An unknown name gives null, which callers have to check before using the material.
    EXPECT_EQ(MaterialLibrary::find(engine, "Gold"), nullptr);
    auto* burst = engine.findObjectOfType<ParticleEffect>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->count, 40);
    EXPECT_TRUE(burst->flat);
}

TEST_F(RenderData, RejectsWhatItCannotDraw) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each message is looked for as part of the log. The rows fix the limits: emission within
    // 0..1, count within 1..500, lifetime and size above zero. An unknown field such as 'colour'
    // is an error and is not silently ignored.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "cone"})",
         "field 'mesh': 'cone' is not one of box, cylinder, sphere, top, plane"},
        {R"({"type": "MeshRenderer", "emission": 1.5})",
         "field 'emission': must be within 0..1 (got 1.5)"},
        {R"({"type": "MeshRenderer", "colour": [1, 1, 1, 1]})", "colour"},
        {R"({"type": "MaterialLibrary", "materials": {"Tile": {"color": [1, 1, 1]}}})",
         "field 'materials.Tile.color': expected an array of 4 numbers"},
        {R"({"type": "MaterialLibrary", "materials": {"Tile": {"shine": 1}}})",
         "field 'materials.Tile': unknown field 'shine'"},
        {R"({"type": "MaterialLibrary", "materials": {"Tile": {"emission": -1}}})",
         "field 'materials.Tile.emission': expected a number between 0 and 1"},
        {R"({"type": "MaterialLibrary", "materials": ["Tile"]})",
         "field 'materials': expected an object of material names"},
        {R"({"type": "ParticleEffect", "count": 0})",
         "field 'count': must be within 1..500 (got 0)"},
        {R"({"type": "ParticleEffect", "lifetime": 0})", "field 'lifetime': must be > 0 s (got 0)"},
        {R"({"type": "ParticleEffect", "size": -0.1})", "field 'size': must be > 0 m (got -0.1)"},
    };
    for (const Case& c : cases) {
        // A message left by an earlier row must not satisfy this one.
        log.clear();
        EXPECT_FALSE(load(c.component)) << c.component;
        EXPECT_TRUE(log.contains(c.message)) << c.component;
    }
}

// A library that is not in play lends its materials to no one.
TEST_F(RenderData, OnlyActiveLibrariesLendMaterials) {
    ASSERT_TRUE(
        load(R"({"type": "MaterialLibrary", "materials": {"Tile": {"color": [1, 0, 0, 1]}}})"));
    ASSERT_NE(MaterialLibrary::find(engine, "Tile"), nullptr);
    // The same lookup has just succeeded, so a result may not be remembered once the library's
    // object is switched off.
    engine.find("Thing")->setActive(false);
    EXPECT_EQ(MaterialLibrary::find(engine, "Tile"), nullptr);
}

// A burst plays from when it is shown: a hit effect copied from its template
// later starts then, and showing it again starts it over.
TEST_F(RenderData, ABurstPlaysFromWhenItIsShown) {
    ASSERT_TRUE(load(R"({"type": "ParticleEffect", "lifetime": 0.5})"));
    auto* burst = engine.findObjectOfType<ParticleEffect>();
    // 15 frames of 1/60 s make 0.25 s, half of the 0.5 s lifetime.
    for (int i = 0; i < 15; ++i)
        engine.frame(1.0f / 60);
    EXPECT_NEAR(burst->progress(), 0.5f, 1e-3f);
    GameObject& thing = *engine.find("Thing");
    thing.setActive(false);
    engine.frame(1.0f / 60);
    thing.setActive(true);
    // No frame has run since the burst was shown again, so showing it must itself set the progress
    // back.
    EXPECT_NEAR(burst->progress(), 0.0f, 1e-3f);
    // 30 frames fill the lifetime; one more keeps rounding in the summed times from leaving the
    // progress just under 1.
    for (int i = 0; i < 31; ++i)
        engine.frame(1.0f / 60);
    EXPECT_GE(burst->progress(), 1.0f);
}

// The pictures of the unit levels show the units' own colours.
TEST(UnitPictures, MatchTheUnitTemplatesOfTheGameScene) {
    std::ifstream file(sceneDirectory() / "main.json");
    ASSERT_TRUE(file) << "no main.json in " << sceneDirectory();
    nlohmann::json scene = nlohmann::json::parse(file);
    int checked = 0;
    for (const auto& root : scene["objects"]) {
        if (root["name"] != "Templates") continue;
        for (const auto& t : root["children"]) {
            std::string name = t["name"];
            if (!name.starts_with("Gyrix")) continue;
            // The level follows the five letters of "Gyrix": "Gyrix12" gives 12. std::stoi throws
            // if no number follows.
            int level = std::stoi(name.substr(5));
            for (const auto& c : t["components"])
                if (c["type"] == "MeshRenderer") {
                    glm::vec4 color = PicturePainter::levelColor(level);
                    // Red, green and blue are compared within 0.01; alpha is left out.
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(color[k], c["color"][size_t(k)].get<float>(), 0.01f) << name;
                    ++checked;
                }
        }
    }
    // The loop passes over a missing or renamed template in silence, so the count catches it. A
    // new unit level has to raise this number.
    EXPECT_EQ(checked, 25);
}
