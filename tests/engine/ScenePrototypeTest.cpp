// A scene declared the same at every load is copied from a dormant prototype
// from its second load on; what a copy holds must be what a build gives.
#include "CaseName.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/scene_format/SceneDescription.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>

using namespace gyrix;

namespace {

// The hooks the engine delivered, in order, as "Awake Ctl".
struct HookLog {
    // Reached through the engine's context, so the components of one engine and the test that
    // reads them share this list, while another engine has its own.
    std::vector<std::string> calls;
};

// Carries the values and references a copy must reproduce, and reports its hooks to the HookLog,
// which shows when the engine treats an object as running.
class Part final : public Component {
    GYRIX_COMPONENT(Part)
public:
    int price = 0;
    std::string title;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> items;
    Ref<Part> other;
    static const FieldTableBase& fields() {
        static const FieldTable<Part> table = FieldTable<Part>("A test part.")
                                                  .field("price", &Part::price, "")
                                                  .field("title", &Part::title, "")
                                                  .field("target", &Part::target, "")
                                                  .field("items", &Part::items, "")
                                                  .field("other", &Part::other, "");
        return table;
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Update() override { note("Update"); }

private:
    void note(const char* hook) {
        // Records the object's path and no address, so the entries of a built level and of a
        // copied one can be compared as text.
        engine().context<HookLog>().calls.push_back(std::string(hook) + " " + gameObject().path());
    }
};

class Marker final : public Component {
    GYRIX_COMPONENT(Marker)
};

// Two files, as the game's scene has: the second names "target" again (the
// later file wins) and refers to an object of the first.
const char* const kBoard = R"({"objects": [
  {"name": "Ui", "children": [
    {"name": "Buy", "active": false, "components": [{"type": "Marker"}]},
    {"name": "Sell", "components": [{"type": "Marker", "enabled": false}]}]},
  {"name": "Unit", "template": true, "tag": "TileHolder", "children": [{"name": "Bar"}],
   "components": [{"type": "Part", "price": 5, "target": "Unit/Bar"}]},
  {"name": "Keeper", "dontDestroyOnLoad": true, "components": [{"type": "Marker"}]},
  {"name": "Ctl", "position": [1, 2, 3], "components": [{"type": "Part", "price": 40000,
    "title": "go", "target": "Ui/Buy", "items": ["Unit", "Ui/Sell"], "other": "Ctl"}]}]})";
// The target lies in the board, so this description can only be built after that one.
const char* const kArena = R"({"objects": [
  {"name": "Arena", "components": [{"type": "Part", "title": "fight", "target": "Ui/Sell"}],
   "children": [{"name": "Spot", "rotation": [0, 90, 0], "scale": [2, 2, 2]}]}]})";

// Owns an engine of its own, so a test starts without a prototype. The registered builder keeps a
// pointer to this struct, which must therefore stay where it was constructed.
struct KeptScene {
    Engine engine;
    LogCapture log;
    // Counts runs of the builder. A load served purely from the prototype leaves it unchanged.
    int builds = 0;
    explicit KeptScene(std::string arena = kArena) {
        ComponentRegistry::of(engine).add<Part>();
        ComponentRegistry::of(engine).add<Marker>();
        // Both descriptions are parsed once and owned by the builder, so they outlive the
        // constructor and are the same at each build.
        engine.scenes().registerScene("Level",
                                      [this, board = nlohmann::json::parse(kBoard),
                                       arena = nlohmann::json::parse(arena)](SceneBuilder& b) {
                                          ++builds;
                                          // The board goes first because the arena refers into it.
                                          // If either fails, sameEveryLoad is not called and the
                                          // next load has to build again.
                                          if (buildSceneFromJson(b, board, "board.json") &&
                                              buildSceneFromJson(b, arena, "arena.json"))
                                              b.sameEveryLoad();
                                      });
    }
    // Loads the level anew with the hooks of the load alone in the log.
    void load() {
        engine.context<HookLog>().calls.clear();
        // A failed ASSERT here leaves only this helper, not the calling test. The test with a
        // broken arena also loads through here, so loadScene must return true even when the
        // builder gives up.
        ASSERT_TRUE(engine.scenes().loadScene("Level"));
    }
    // Gives six objects for the standard level: Ui, Buy, Sell, Ctl, Arena and Spot. Keeper is left
    // out because it has moved to the persistent scene, and the template Unit with its Bar is not
    // counted either.
    std::vector<GameObject*> levelObjects() const {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.liveObjects())
            if (o->scene().name == "Level") out.push_back(o);
        return out;
    }
};

// One property of the level as loaded, written out for comparison.
struct Property {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture and must read
    // everything from the level they are given.
    void (*write)(KeptScene& level, std::ostream& out);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Property.
void PrintTo(const Property& p, std::ostream* out) {
    *out << p.name;
}

// The marks matter because a copy has the same path as its original. A reference still pointing at
// a dormant object would otherwise read like a correct one.
void writeReference(const GameObject* o, std::ostream& out) {
    if (!o)
        out << "none";
    else
        out << o->path() << (o->isLive() ? "" : " (dormant)")
            << (o->isTemplate() ? " (template)" : "");
}

const Property kProperties[] = {
    {"object paths in creation order",
     [](KeptScene& level, std::ostream& out) {
         for (GameObject* o : level.levelObjects())
             out << o->path() << " tag " << o->tag << "\n";
     }},
    {"active flags",
     [](KeptScene& level, std::ostream& out) {
         // The two flags print as adjacent digits: Ui gives 11, and the inactive Buy gives 00.
         for (GameObject* o : level.levelObjects())
             out << o->path() << " " << o->activeSelf() << o->activeInHierarchy() << "\n";
     }},
    {"enabled components",
     [](KeptScene& level, std::ostream& out) {
         // Separates the component's own switch from its effect: Buy's Marker gives 10, enabled on
         // an inactive object, and Sell's gives 00.
         for (GameObject* o : level.levelObjects())
             for (auto& c : o->components())
                 out << o->path() << " " << c->typeName() << " " << c->enabled()
                     << c->isActiveAndEnabled() << "\n";
     }},
    {"named objects",
     [](KeptScene& level, std::ostream& out) {
         // Both descriptions name "target", so after each load it must lead to Ui/Sell, the
         // arena's choice.
         for (auto& [name, o] : level.engine.namedObjects())
             out << name << " " << o->path() << "\n";
     }},
    {"templates and their inner references",
     [](KeptScene& level, std::ostream& out) {
         // Searches do not return templates, so Unit is reached through the first entry of Ctl's
         // items.
         GameObject* unit = level.engine.find("Ctl")->getComponent<Part>()->items.at(0).get();
         writeReference(unit, out);
         auto* part = unit->getComponent<Part>();
         out << " price " << part->price << " target ";
         writeReference(part->target.get(), out);
         // Compares addresses, since every Unit has a Bar at the same path and the text could not
         // tell whose it is.
         EXPECT_EQ(part->target.get(), &unit->transform().children().at(0)->gameObject());
     }},
    {"fields, transforms and references",
     [](KeptScene& level, std::ostream& out) {
         for (Part* p : level.engine.findObjectsOfType<Part>(true)) {
             out << p->gameObject().path() << " at " << p->transform().position().x << ","
                 << p->transform().position().y << "," << p->transform().position().z << " price "
                 << p->price << " title " << p->title << " target ";
             writeReference(p->target.get(), out);
             for (auto& item : p->items) {
                 out << " item ";
                 writeReference(item.get(), out);
             }
             // Ctl refers to its own Part and must still do so as a copy. Arena leaves the field
             // unset and gives "not itself".
             out << " other " << (p->other.get() == p ? "itself" : "not itself") << "\n";
         }
         GameObject* spot = level.engine.find("Spot");
         out << "Spot turned " << spot->transform().eulerAngles().y << " scaled "
             << spot->transform().localScale.x << "\n";
     }},
    {"hooks delivered at the load",
     [](KeptScene& level, std::ostream& out) {
         for (auto& call : level.engine.context<HookLog>().calls)
             out << call << "\n";
     }},
};

struct CopiedLevel : ::testing::TestWithParam<Property> {};

} // namespace

// The first load builds from the description; the second keeps that build as
// the prototype and copies it, the third only copies.
TEST_P(CopiedLevel, EqualsTheLevelBuiltFromItsDescription) {
    // One level serves all three loads, because the prototype lives with its engine; a new engine
    // would build from the description again.
    KeptScene level;
    std::vector<std::string> seen;
    for (int load = 1; load <= 3; ++load) {
        level.load();
        std::ostringstream out;
        GetParam().write(level, out);
        seen.push_back(out.str());
    }
    // Three empty texts would also be equal, so the first must have content for the comparisons to
    // mean anything.
    EXPECT_FALSE(seen[0].empty());
    EXPECT_EQ(seen[1], seen[0]) << "the first copy";
    EXPECT_EQ(seen[2], seen[0]) << "a copy of the kept prototype";
    for (auto& entry : level.log.sink().entries())
        EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
}

INSTANTIATE_TEST_SUITE_P(Properties, CopiedLevel, ::testing::ValuesIn(kProperties),
                         test::PrintedName());

TEST(KeptPrototype, IsNeverLiveNorFoundAndLaterLoadsDoNotBuild) {
    KeptScene level;
    for (int load = 1; load <= 4; ++load) {
        level.load();
        // The expected counts are 1, 2, 2, 2: the second load builds once more, and later ones
        // only copy.
        EXPECT_EQ(level.builds, std::min(load, 2)) << "load " << load;
        // One level's objects only, whatever was kept (the template's part
        // is not found either).
        EXPECT_EQ(level.levelObjects().size(), 6u) << "load " << load;
        // The two are on Ctl and Arena. A third would mean that a template or the prototype had
        // leaked into the search.
        EXPECT_EQ(level.engine.findObjectsOfType<Part>(true).size(), 2u) << "load " << load;
        ASSERT_NE(level.engine.find("Ctl"), nullptr);
        EXPECT_EQ(&level.engine.find("Ctl")->scene(), level.engine.scenes().activeScene());
        EXPECT_EQ(level.engine.findComponentByType("Part"),
                  level.engine.find("Ctl")->getComponent<Part>());
        // Each load leaves one more survivor, as a build does.
        int keepers = 0;
        // The condition adds 1 or 0. Keeper outlives its level, so the fourth load leaves four of
        // them.
        for (GameObject* o : level.engine.liveObjects())
            keepers += o->name == "Keeper" && o->scene().persistent;
        EXPECT_EQ(keepers, load);
    }
    auto& calls = level.engine.context<HookLog>().calls;
    // The hooks of the last load are still listed here. The reference goes on seeing what the
    // frame below adds.
    calls.clear();
    level.engine.frame(1.0f / 60.0f);
    // One update for each running Part: neither the prototype, nor Unit, nor the levels replaced
    // earlier may add a line.
    EXPECT_EQ(calls, (std::vector<std::string>{"Update Ctl", "Update Arena"}));
}

// The board builds and only the arena fails, so the level as a whole is never declared the same.
// The build count therefore follows the load count: 1, 2, 3.
TEST(KeptPrototype, NotMadeFromABuildThatFailed) {
    KeptScene level(R"({"objects": [{"name": "Arena", "components": [{"type": "Part",
      "target": "Ui/Nowhere"}]}]})");
    for (int load = 1; load <= 3; ++load) {
        // Cleared so that each load has to report the fault anew.
        level.log.clear();
        level.load();
        EXPECT_EQ(level.builds, load);
        EXPECT_TRUE(level.log.contains("field 'target': no object 'Ui/Nowhere'")) << load;
        EXPECT_EQ(level.engine.find("Arena"), nullptr) << load;
    }
}
