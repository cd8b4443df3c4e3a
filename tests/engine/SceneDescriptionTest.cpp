/*
 * Builds small scenes from JSON text through buildSceneFromJson and checks either the objects that
 * come out or the messages logged when the text is refused. The fixture owns the engine and the
 * log and registers two component types, Panel and Marker, which the JSON names by type. A test
 * hands its text to load(), which registers a scene, loads it at once and returns the builder's
 * verdict. Tests of good input then search the engine for objects and compare fields and
 * references. Tests of bad input run tables of cases through the same engine, so the log has to be
 * cleared before each case.
 */
#include "engine/scene_format/SceneDescription.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// Holds one field of each kind the tests write: whole number, float, text, vector, object
// reference, list of references and component reference. The strings in the table are the keys the
// JSON uses, so a key missing there, such as 'prise', is an unknown field.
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
    static const FieldTableBase& fields() {
        // The table is a function-local static, built at the first call, so the returned reference
        // stays good after the function ends.
        static const FieldTable<Panel> table = FieldTable<Panel>("A test panel.")
                                                   .field("price", &Panel::price, "")
                                                   .field("speed", &Panel::speed, "")
                                                   .field("title", &Panel::title, "")
                                                   .field("offset", &Panel::offset, "")
                                                   .field("button", &Panel::button, "")
                                                   .field("tiles", &Panel::tiles, "")
                                                   .field("other", &Panel::other, "");
        return table;
    }
};

// Has no fields, so the tests use it for presence alone: whether a component is inherited, added
// or removed.
class Marker : public Component {
    GYRIX_COMPONENT(Marker)
};

struct Description : ::testing::Test {
    Engine engine;
    LogCapture log;
    // The types have to be registered before a test loads anything, since the JSON refers to them
    // by name. 'Nope' is not added here, which is what the unknown type case relies on.
    Description() {
        ComponentRegistry::get().add<Panel>();
        ComponentRegistry::get().add<Marker>();
    }
    // Lists the captured entries for failure output. Each is cut to 300 characters, and a shorter
    // one is kept whole.
    std::string logged() const {
        std::string out;
        for (const LogEntry& e : log.sink().entries())
            out += e.text.substr(0, 300) + "\n";
        return out;
    }
    // Returns what buildSceneFromJson returned. The text must be well-formed JSON, because parse
    // throws on a syntax error and the test would end there instead of reaching the scene checks.
    bool load(const std::string& text) {
        nlohmann::json j = nlohmann::json::parse(text);
        // Starts as false so that a load which never runs the builder counts as a failure too.
        bool ok = false;
        // The builder captures j and ok by reference, so it may run only while this call is
        // active; loadScene below has to run it before returning. The name "s" is registered anew
        // at every call, which lets one test load many texts in turn.
        engine.scenes().registerScene(
            "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, j, "s.json"); });
        engine.scenes().loadScene("s");
        return ok;
    }
};

} // namespace

TEST_F(Description, BuildsObjectsFieldsAndReferences) {
    // References are written as paths from a root object, as in "Ui/Buy". Buy is inactive, so
    // resolving a reference must not depend on the object being active. "other" names the object
    // Ctl, yet the field receives the Panel on it.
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
    // Position belongs to the object and offset to the component, so the two vectors differ here
    // to show that neither is written into the other. Ctl is a root, so its world position equals
    // the one in the text.
    EXPECT_EQ(p->gameObject().transform().position(), glm::vec3(1, 2, 3));
    ASSERT_TRUE(p->button);
    EXPECT_FALSE(p->button->activeSelf());
    ASSERT_EQ(p->tiles.size(), 2u);
    EXPECT_EQ(p->tiles[0]->tag, "GroundTile");
    EXPECT_EQ(p->other.get(), p);
    // Reference fields name their objects for the control script.
    EXPECT_EQ(engine.namedObject("tiles:1"), p->tiles[1].get());
    // A single reference is named by its field alone, while an element of a list gets the field, a
    // colon and its index, as "tiles:1" does for T1.
    EXPECT_NE(engine.namedObjects().count("button"), 0u);
}

// Each bad text has one fault, placed in a root object called A, so the search for A at the end of
// the loop would notice anything a refused load had left.
TEST_F(Description, RejectsWhatItCannotUseNamingFileObjectAndField) {
    // Some messages begin in the middle of a logged line, without the file or object, so the log
    // must match on part of an entry.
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
        {R"({"objects": [{"name": "A", "template": 5}]})",
         "object 'A': 'template' must be true or false"},
        {R"({"objects": [{"name": "A", "active": "no"}]})",
         "object 'A': 'active' must be true or false"},
        {R"({"objects": [{"name": "A", "dontDestroyOnLoad": null}]})",
         "object 'A': 'dontDestroyOnLoad' must be true or false"},
    };
    for (auto& c : cases) {
        // Engine and log are shared by all cases. Without this, text logged for an earlier case
        // could satisfy the check of a later one.
        log.clear();
        EXPECT_FALSE(load(c.json)) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(engine.find("A"), nullptr) << "a failed load leaves nothing behind";
    }
}

TEST_F(Description, TemplateReferencesFollowTheirCopies) {
    // The reference "Unit/Bar" points inside the template itself and must resolve for the load to
    // succeed, even though templates stay out of the named objects and the searches below.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Unit", "template": true,
      "children": [{"name": "Bar"}],
      "components": [{"type": "Panel", "button": "Unit/Bar"}]}]})"));
    EXPECT_EQ(engine.namedObject("button"), nullptr); // template fields name nothing
    GameObject* tmpl = nullptr;
    // The body runs only if a Panel is found, so tmpl staying null means that the search came back
    // empty.
    for (auto* p : engine.findObjectsOfType<Panel>(true))
        tmpl = &p->gameObject();
    EXPECT_EQ(tmpl, nullptr); // templates are not found either
}

// A base template, a template that extends it, and an instance of that one
// with overrides, a removed part and an extra child.
TEST_F(Description, InstancesTakeTheirTemplateWithTheirOwnOverrides) {
    // E1 stands on Strong, which stands on Base. The price goes from 5 in Base to 50 in Strong and
    // is left alone by E1; the title goes from "base" to "enemy" in E1. Three Panels run: those of
    // E1, Rider and Mount.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Templates", "children": [
        {"name": "Base", "template": true, "tag": "Unit",
         "components": [{"type": "Panel", "price": 5, "title": "base", "button": "Templates/Base/Bar"},
                        {"type": "Marker"}],
         "children": [{"name": "Bar", "position": [0, 1, 0]}, {"name": "Probe"}]},
        {"name": "Strong", "template": true, "instance": "Templates/Base",
         "components": [{"type": "Panel", "price": 50}]}]},
      {"name": "Level", "children": [
        {"name": "E1", "instance": "Templates/Strong", "position": [1, 2, 3], "tag": "Untagged",
         "components": [{"type": "Panel", "title": "enemy"}, {"type": "Marker", "remove": true}],
         "children": [{"name": "Probe", "remove": true}, {"name": "Bar", "position": [0, 2, 0]},
                      {"name": "Flag"}]},
        {"name": "Rider", "instance": "Templates/Base",
         "children": [{"name": "Mount", "instance": "Templates/Base"}]}]}]})"));
    // Only the instances run: templates never do, and an instance is none.
    EXPECT_EQ(engine.findObjectsOfType<Panel>(true).size(), 3u);
    // The asserts on the way down stop the test at a missing object, since the next line
    // dereferences what was found.
    ASSERT_NE(engine.find("Level"), nullptr);
    Transform* found = engine.find("Level")->transform().find("E1");
    ASSERT_NE(found, nullptr);
    GameObject& e1 = found->gameObject();
    ASSERT_NE(e1.getComponent<Panel>(), nullptr);
    Panel& p = *e1.getComponent<Panel>();
    // Base sets the tag "Unit" and Strong passes it on, so this value can only come from E1's own
    // text.
    EXPECT_EQ(e1.tag, "Untagged");
    EXPECT_EQ(e1.transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.price, 50);      // from the template between
    EXPECT_EQ(p.title, "enemy"); // its own
    // Base supplies the Marker and E1 removes it for itself only; the copy of Strong further down
    // still has one.
    EXPECT_EQ(e1.getComponent<Marker>(), nullptr);
    Transform* bar = e1.transform().find("Bar");
    ASSERT_NE(bar, nullptr);
    // Children are matched by name. E1's Bar therefore moves the inherited one from height 1 to
    // height 2, whereas Flag matches nothing in the template and becomes a new child.
    EXPECT_EQ(bar->localPosition, glm::vec3(0, 2, 0));
    EXPECT_EQ(e1.transform().find("Probe"), nullptr);
    EXPECT_NE(e1.transform().find("Flag"), nullptr);
    // A reference into the template points at the instance's own part.
    EXPECT_EQ(p.button.get(), &bar->gameObject());
    // An instance may hold another instance of its own template: no cycle.
    Transform* mount = engine.find("Level")->transform().findDeep("Rider/Mount");
    ASSERT_NE(mount, nullptr);
    // Rider and Mount each have a Bar of their own. Mount's reference must lead to
    // Rider/Mount/Bar, not to Rider/Bar or to the Bar in Base.
    EXPECT_EQ(mount->gameObject().getComponent<Panel>()->button.get(),
              &mount->find("Bar")->gameObject());

    // A copy of the extended template has the base's parts, and its own references.
    ASSERT_NE(engine.find("Templates"), nullptr);
    // Templates is an ordinary object, so it can be found by name, and the template under it is
    // then reached through the hierarchy.
    Transform* strong = engine.find("Templates")->transform().find("Strong");
    ASSERT_NE(strong, nullptr);
    // In glm's usual constructor order w comes first, so this quaternion is the identity and the
    // copy is not turned.
    GameObject& copy =
        engine.instantiate(strong->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    auto* copied = copy.getComponent<Panel>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->price, 50);
    // The copy comes from Strong, so E1's title must not appear in it: an override changes the
    // instance and leaves the template as it was.
    EXPECT_EQ(copied->title, "base");
    EXPECT_EQ(copy.tag, "Unit");
    EXPECT_NE(copy.getComponent<Marker>(), nullptr);
    // The reference was written as Base's own path and has passed through Strong and then through
    // the copy. It must end at the Bar under this copy.
    EXPECT_EQ(copied->button.get(), &copy.transform().find("Bar")->gameObject());
}

// A template's child may be an instance itself; an instance of the outer
// template still reaches into it.
TEST_F(Description, OverridesReachIntoChildrenThatAreInstancesThemselves) {
    // Front is built in three layers: Badge gives the Panel with price 1 and the Pin, Unit adds
    // the Marker, and E raises the price to 7. E writes no "instance" for Front, since it only
    // overrides a child that Unit already defines.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Badge", "template": true, "children": [{"name": "Pin"}],
       "components": [{"type": "Panel", "price": 1, "button": "Badge/Pin"}]},
      {"name": "Unit", "template": true,
       "children": [{"name": "Front", "instance": "Badge", "components": [{"type": "Marker"}]}]},
      {"name": "E", "instance": "Unit",
       "children": [{"name": "Front", "components": [{"type": "Panel", "price": 7}]}]}]})"));
    ASSERT_NE(engine.find("E"), nullptr);
    Transform* front = engine.find("E")->transform().find("Front");
    ASSERT_NE(front, nullptr);
    auto* panel = front->gameObject().getComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->price, 7);
    EXPECT_NE(front->gameObject().getComponent<Marker>(), nullptr);
    // "Badge/Pin" has to become E/Front/Pin, two templates away from where it was written.
    EXPECT_EQ(panel->button.get(), &front->find("Pin")->gameObject());
}

// Puts depth copies of open before inner and as many of close after it: "[", "x", "]" and 2 give
// "[[x]]". One close must end everything one open starts, or the result does not parse. A depth of
// 0 gives inner alone.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i)
        out += open;
    out += inner;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

TEST_F(Description, RejectsBadInstancesNamingObjectAndField) {
    // Shared by the cases that need a sound template. Its Panel refers to its own child Bar, so a
    // case can break that reference by removing Bar from the instance.
    const std::string base = R"({"name": "B", "template": true, "children": [{"name": "Bar"}],
        "components": [{"type": "Panel", "button": "B/Bar"}]})";
    // The members are strings that own their text, because several cases join pieces at run time
    // and a pointer into such a temporary would dangle.
    struct Case {
        std::string json;
        std::string message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "instance": "Nope"}]})",
         "s.json: object 'A': no template 'Nope'"},
        {R"({"objects": [{"name": "P", "template": true, "components": [{"type": "Marker"}]},
                         {"name": "B", "template": true, "children": [{"name": "p", "instance": "P"}]},
                         {"name": "A", "instance": "B", "children": [{"name": "p",
                          "components": [{"type": "Marker", "remove": true}]}]}]})",
         "object 'A/p', component Marker: 'B/p' is an instance itself; remove it in its template"},
        {R"({"objects": [{"name": "B"}, {"name": "A", "instance": "B"}]})",
         "object 'A': 'B' is not a template"},
        {R"({"objects": [{"name": "A", "instance": 3}]})",
         "object 'A': 'instance' must be the path of a template"},
        {R"({"objects": [{"name": "B", "template": true, "instance": "C"},
                         {"name": "C", "template": true, "instance": "B"},
                         {"name": "A", "instance": "B"}]})",
         "object 'A': instance cycle B -> C -> B"},
        {R"({"objects": [{"name": "B", "template": true, "children": [{"name": "c", "instance": "B"}]},
                         {"name": "A", "instance": "B"}]})",
         "object 'B/c': instance cycle B -> B"},
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "components": [{"type": "Panel", "prise": 1}]}]})",
         "s.json: object 'A', component Panel: unknown field 'prise'"},
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "components": [{"type": "Marker", "remove": true}]}]})",
         "object 'A', component Marker: 'B' has none to remove"},
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "components": [{"type": "Panel", "remove": true, "price": 1}]}]})",
         "object 'A', component Panel: a removal holds only its name or type"},
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "children": [{"name": "Probe", "remove": true}]}]})",
         "object 'A/Probe': 'B' has no such child to remove"},
        // The template's reference follows into the instance, where the part is gone.
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "children": [{"name": "Bar", "remove": true}]}]})",
         "object 'A', component Panel, field 'button': no object 'A/Bar'"},
        {R"({"objects": [)" + base + R"(, {"name": "A", "instance": "B",
            "children": [{"name": "Bar", "instance": "B"}]}]})",
         "object 'A/Bar': overrides a child of 'B', so it cannot name a template of its own"},
        {R"({"objects": [)" +
             nested(R"({"name": "A", "children": [)", R"({"name": "x"})", "]}", 40) + "]}",
         "objects nest deeper than 32 levels"},
    };
    // Each case again has a root called A, whatever object the message names. In the cycle under
    // B, for instance, the message is about 'B/c', but A must be absent all the same.
    for (auto& c : cases) {
        log.clear();
        EXPECT_FALSE(load(c.json)) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(engine.find("A"), nullptr) << "a failed load leaves nothing behind";
    }
}

// Files that would expand past what a scene can hold, or hold what cannot be
// told apart, are refused before anything is built, naming the object and
// the field; each is told in a moment however far it would expand.
TEST_F(Description, InstancingThatCannotBeBuiltIsRefusedBeforeExpanding) {
    // Template T<i> holds `width` children, each an instance of T<i-1>.
    auto tree = [](int templates, int width, const std::string& top) {
        // With width 2, T<i> expands to 2^(i+1) - 1 objects. T0 to T15 add up to 131054 and T16
        // brings 131071 more, which passes 200000, so T16 is the one named. With width 1, T<i> is
        // i+1 levels deep, so T31 just fits in 32 levels and T32 does not.
        nlohmann::json objects = nlohmann::json::array();
        // nlohmann reads a braced list of pairs that start with strings as a JSON object, so this
        // appends one object with two members.
        objects.push_back({{"name", "T0"}, {"template", true}});
        for (int i = 1; i < templates; ++i) {
            nlohmann::json children = nlohmann::json::array();
            for (int w = 0; w < width; ++w)
                children.push_back(
                    {{"name", "c" + std::to_string(w)}, {"instance", "T" + std::to_string(i - 1)}});
            objects.push_back(
                {{"name", "T" + std::to_string(i)}, {"template", true}, {"children", children}});
        }
        objects.push_back({{"name", "A"}, {"instance", top}});
        return nlohmann::json{{"objects", objects}}.dump();
    };
    // Template T<i> is an instance of T<i-1>.
    auto chain = [](int templates) {
        // T<i> stands on i other templates. T16 stands on 16, the most that is allowed, so T17 is
        // the first to be refused.
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "T0"}, {"template", true}});
        for (int i = 1; i < templates; ++i)
            objects.push_back({{"name", "T" + std::to_string(i)},
                               {"template", true},
                               {"instance", "T" + std::to_string(i - 1)}});
        objects.push_back({{"name", "A"}, {"instance", "T" + std::to_string(templates - 1)}});
        return nlohmann::json{{"objects", objects}}.dump();
    };
    // `count` instances of one template under A.
    auto wide = [](int count) {
        // Made an array explicitly, so that a count of 0 would give an empty list and not null.
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            children.push_back({{"name", "u" + std::to_string(i)}, {"instance", "U"}});
        // The scene holds count + 2 objects, with U and A included: 200002 for the refused case,
        // 100002 for the accepted one. U comes first and A second, an order the end of this test
        // depends on.
        return nlohmann::json{
            {"objects",
             {{{"name", "U"}, {"template", true}}, {{"name", "A"}, {"children", children}}}}}
            .dump();
    };
    struct Case {
        const char* name;
        std::string json;
        std::string message;
    } cases[] = {
        {"2 to the 40th objects, 41 deep", tree(40, 2, "T39"),
         "s.json: object 'T16': with it the scene would hold more than 200000 objects"},
        {"10,000 templates, each a child of the next", tree(10000, 1, "T9999"),
         "s.json: object 'T32': objects nest deeper than 32 levels"},
        {"a chain of 10,000 templates", chain(10000),
         "s.json: object 'T17': instances nest deeper than 16 templates"},
        {"more objects than a scene holds", wide(200000),
         "s.json: object 'A': with it the scene would hold more than 200000 objects"},
        {"two overrides of one component",
         R"({"objects": [{"name": "B", "template": true, "components": [{"type": "Panel"}]},
            {"name": "A", "instance": "B", "components": [{"type": "Panel", "price": 1},
                                                          {"type": "Panel", "price": 2}]}]})",
         "s.json: object 'A', component Panel: written twice in one instance"},
        {"two roots of one name", R"({"objects": [{"name": "A"}, {"name": "A"}]})",
         "s.json: object 'A': another root object of the scene has this name"},
    };
    for (auto& c : cases) {
        // Names the case in a failure, as the JSON itself is not printed and can hold 10,000
        // templates.
        SCOPED_TRACE(c.name);
        // Also makes the limit on the number of entries below apply to one case at a time.
        log.clear();
        EXPECT_FALSE(load(c.json));
        EXPECT_TRUE(log.contains(c.message)) << c.message << "\n" << logged();
        // Told in its first faults (a chain once for all that stand on it), not in thousands.
        EXPECT_LE(log.sink().entries().size(), 101u);
        EXPECT_EQ(engine.find("A"), nullptr) << "a failed load leaves nothing behind";
    }
    // Within the limits: 100,000 instances under an object that is not shown.
    log.clear();
    nlohmann::json many = nlohmann::json::parse(wide(100000));
    // Index 1 is A, because wide() puts the template U at index 0.
    many["objects"][1]["active"] = false;
    ASSERT_TRUE(load(many.dump()));
    std::vector<GameObject*> live = engine.liveObjects();
    // The inactive A is still among the live objects, so it is picked out of them by name.
    auto a = std::find_if(live.begin(), live.end(), [](GameObject* o) { return o->name == "A"; });
    ASSERT_NE(a, live.end());
    EXPECT_EQ((*a)->transform().children().size(), 100000u);
}

// A fault written in a template is told once, with the number of instances
// it reaches, however the instances stand on it; a fault an instance writes
// itself is told for that instance.
TEST_F(Description, ATemplatesFaultIsToldOnceWithTheInstancesItReaches) {
    // The misspelt field is written in the template and not in the instances that take it over, so
    // the message must name B.
    const std::string base = R"({"name": "B", "template": true,
        "components": [{"type": "Panel", "prise": 1}]})";
    // The message contains the fault text, so when both are counted once, the same entry accounts
    // for both and no instance has repeated the fault.
    struct Case {
        const char* name;
        // In the second case the three instances are C itself, x through C, and y directly. In the
        // third, x uses the same template as y but is not named, since the fault is in y's own
        // text.
        std::string json;
        std::string message; // logged exactly once
        std::string fault;   // in no other line
    } cases[] = {
        {"three instances", R"({"objects": [)" + base + R"(,
            {"name": "A", "children": [{"name": "x", "instance": "B"},
                                       {"name": "y", "instance": "B"},
                                       {"name": "z", "instance": "B"}]}]})",
         "s.json: object 'B', component Panel: unknown field 'prise' (and in 3 instances of it)",
         "unknown field 'prise'"},
        {"through a template that extends it", R"({"objects": [)" + base + R"(,
            {"name": "C", "template": true, "instance": "B", "tag": "Strong"},
            {"name": "A", "children": [{"name": "x", "instance": "C"},
                                       {"name": "y", "instance": "B"}]}]})",
         "s.json: object 'B', component Panel: unknown field 'prise' (and in 3 instances of it)",
         "unknown field 'prise'"},
        {"an instance's own fault", R"({"objects": [
            {"name": "B", "template": true, "components": [{"type": "Panel"}]},
            {"name": "A", "children": [{"name": "x", "instance": "B"},
                                       {"name": "y", "instance": "B",
                                        "components": [{"type": "Panel", "titel": "t"}]}]}]})",
         "s.json: object 'A/y', component Panel: unknown field 'titel'", "unknown field 'titel'"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(load(c.json));
        EXPECT_EQ(log.count(c.message), 1u) << c.message << "\n" << logged();
        EXPECT_EQ(log.count(c.fault), 1u) << logged();
    }
}
