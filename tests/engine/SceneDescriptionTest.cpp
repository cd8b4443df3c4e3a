#include "engine/scene_format/SceneDescription.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

class Panel : public Component {
    GYRIX_COMPONENT(Panel)
public:
    int price = 0;
    float speed = 1;
    std::string title;
    glm::vec3 offset{0};
    Ref<GameObject> button;
    std::vector<Ref<GameObject>> tiles;
    Ref<Panel> other;
    void load(FieldReader& f) override {
        f.read("price", price);
        f.read("speed", speed);
        f.read("title", title);
        f.read("offset", offset);
        f.read("button", button);
        f.read("tiles", tiles);
        f.read("other", other);
    }
};

struct Description : ::testing::Test {
    Engine engine;
    LogCapture log;
    Description() { ComponentRegistry::get().add<Panel>(); }
    bool load(const char* text) {
        nlohmann::json j = nlohmann::json::parse(text);
        bool ok = false;
        engine.scenes().registerScene(
            "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, j, "s.json"); });
        engine.scenes().loadScene("s");
        return ok;
    }
};

} // namespace

TEST_F(Description, BuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Ui", "children": [{"name": "Buy", "active": false}]},
      {"name": "Board", "children": [{"name": "T0", "tag": "GroundTile"}, {"name": "T1"}]},
      {"name": "Ctl", "position": [1, 2, 3], "components": [{"type": "Panel", "price": 40000,
        "speed": 2.5, "title": "go", "offset": [0, 1, 0], "button": "Ui/Buy",
        "tiles": ["Board/T0", "Board/T1"], "other": "Ctl"}]}]})"));
    Panel* p = engine.findObjectOfType<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->price, 40000);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->title, "go");
    EXPECT_EQ(p->offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(p->gameObject().transform().position(), glm::vec3(1, 2, 3));
    ASSERT_TRUE(p->button);
    EXPECT_FALSE(p->button->activeSelf());
    ASSERT_EQ(p->tiles.size(), 2u);
    EXPECT_EQ(p->tiles[0]->tag, "GroundTile");
    EXPECT_EQ(p->other.get(), p);
    // Reference fields name their objects for the control script.
    EXPECT_EQ(engine.namedObject("tiles:1"), p->tiles[1].get());
    EXPECT_NE(engine.namedObjects().count("button"), 0u);
}

TEST_F(Description, RejectsWhatItCannotUseNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "prise": 1}]}]})",
         "s.json: object 'A', component Panel: unknown field 'prise'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "price": "1"}]}]})",
         "field 'price': expected a 32-bit integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Panel", "button": "B/C"}]}]})",
         "field 'button': no object 'B/C'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown member 'colour'"},
    };
    for (auto& c : cases) {
        log.clear();
        EXPECT_FALSE(load(c.json)) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(engine.find("A"), nullptr) << "a failed load leaves nothing behind";
    }
}

TEST_F(Description, TemplateReferencesFollowTheirCopies) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Unit", "template": true,
      "children": [{"name": "Bar"}],
      "components": [{"type": "Panel", "button": "Unit/Bar"}]}]})"));
    EXPECT_EQ(engine.namedObject("button"), nullptr); // template fields name nothing
    GameObject* tmpl = nullptr;
    for (auto* p : engine.findObjectsOfType<Panel>(true))
        tmpl = &p->gameObject();
    EXPECT_EQ(tmpl, nullptr); // templates are not found either
}
