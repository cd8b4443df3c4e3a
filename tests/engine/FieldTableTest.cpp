/*
 * Checks how a table of declared fields drives a component's loading, its public state and its
 * written reference. Gauge declares fields with limits, and the fixture loads it from JSON as part
 * of a small scene; a refused value makes the load fail and logs where and why. The same table
 * then yields the state and the documentation, which must both keep secret values out. Bare
 * declares numbers without a unit or limit, which the reference refuses.
 */
#include "engine/scene_format/FieldTable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;

namespace {

// A component with one field of each kind a table declares.
class Gauge : public Component {
    GYRIX_COMPONENT(Gauge)
public:
    enum class Shape { Round, Square };
    float radius = 0.5f;
    int count = 3;
    glm::vec3 size{1.0f};
    std::string mesh = "box";
    Shape shape = Shape::Round;
    // This default must not turn up in the reference, which otherwise prints defaults.
    std::string key = "shipped-key";
    Ref<GameObject> target;
    std::vector<int> slots;
    float level() const { return level_; }
    // Clamps silently, so a level of 25 loads without an error and reads back as 10.
    void setLevel(float v) { level_ = std::min(v, 10.0f); }

    // The table is built on the first call and shared by all gauges. Each modifier applies to the
    // field declared just before it, so moving a line changes which field it limits. `above`
    // refuses the bound itself and `atLeast` allows it; on a vector or list they test each value.
    // `level` goes through its getter and setter because its member is private.
    static const FieldTableBase& fields() {
        static const FieldTable<Gauge> table =
            FieldTable<Gauge>("A test gauge.")
                .field("radius", &Gauge::radius, "how wide")
                .unit("m")
                .above(0)
                .field("count", &Gauge::count, "how many")
                .range(1, 5)
                .field("size", &Gauge::size, "edges")
                .above(0)
                .field("mesh", &Gauge::mesh, "shape name")
                .oneOf({"box", "ball"})
                .choice("shape", &Gauge::shape, {"Round", "Square"}, "outline")
                .field("level", &Gauge::level, &Gauge::setLevel, "clamped to 10")
                .unit("steps")
                .shown()
                .field("target", &Gauge::target, "what it points at")
                .shown()
                .field("slots", &Gauge::slots, "where")
                .atLeast(0)
                .field("key", &Gauge::key, "a key")
                .secret()
                .check(
                    [](const Gauge& g, FieldReader& f) {
                        // Looks at the referenced object: references are resolved by now.
                        if (g.target && g.target->name == "Forbidden")
                            f.fail("target", "must not point at Forbidden");
                    },
                    {"target is not Forbidden"});
        return table;
    }

private:
    float level_ = 1.0f;
};

// Numbers that say nothing of what they measure or where they may go.
class Bare : public Component {
    // `weight` and `marks` are the numbers that lack both unit and limit. `label` is text and
    // needs neither, and the limit on `documented` is enough for it to pass.
    GYRIX_COMPONENT(Bare)
public:
    float weight = 1;
    std::vector<int> marks;
    std::string label;
    int documented = 0;
    static const FieldTableBase& fields() {
        static const FieldTable<Bare> table = FieldTable<Bare>("A bare gauge.")
                                                  .field("weight", &Bare::weight, "how heavy")
                                                  .field("marks", &Bare::marks, "where")
                                                  .field("label", &Bare::label, "its name")
                                                  .field("documented", &Bare::documented, "n")
                                                  .atLeast(0);
        return table;
    }
};

struct FieldTableTest : ::testing::Test {
    Engine engine;
    LogCapture log;
    // The members are built before this body runs, so an engine exists when the registry is asked
    // for.
    FieldTableTest() { ComponentRegistry::get().add<Gauge>(); }
    // Loads one object "G" with a Gauge of these fields, beside an object "Forbidden".
    bool load(const std::string& fields) {
        // `fields` is pasted in as raw JSON members after the type. The comma is added just when
        // there are some, since `{"type": "Gauge", }` would not parse.
        nlohmann::json j = nlohmann::json::parse(
            R"({"objects": [{"name": "Forbidden"}, {"name": "Other"}, {"name": "G", "components": [{"type": "Gauge")" +
            std::string(fields.empty() ? "" : ", ") + fields + "}]}]}");
        // Stays false if the builder does not run, so a scene that was not built cannot pass as
        // loaded.
        bool ok = false;
        // The lambda refers to `ok` and `j`, which live in this call, so the scene has to be built
        // before load() returns.
        engine.scenes().registerScene(
            "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, j, "s.json"); });
        engine.scenes().loadScene("s");
        return ok;
    }
    Gauge* gauge() { return engine.findObjectOfType<Gauge>(); }
    std::string logText() const {
        std::string out;
        for (const LogEntry& e : log.sink().entries())
            out += e.text + "\n";
        return out;
    }
};

} // namespace

TEST_F(FieldTableTest, ReadsGivenFieldsAndLeavesTheOthersAtTheirDefaults) {
    // Four fields are given and the rest left out, so `count` and `mesh` must keep the values from
    // the class. The target is given by name and becomes a reference to that object.
    ASSERT_TRUE(load(R"("radius": 2, "shape": "Square", "level": 25, "target": "Other")"))
        << logText();
    Gauge* g = gauge();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->radius, 2);
    EXPECT_EQ(g->shape, Gauge::Shape::Square);
    EXPECT_FLOAT_EQ(g->level(), 10); // through the setter
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->mesh, "box");
    ASSERT_TRUE(g->target);
    EXPECT_EQ(g->target->name, "Other");
}

struct BadField {
    const char* name;
    const char* fields;
    const char* message;
};

void PrintTo(const BadField& b, std::ostream* os) {
    *os << b.name;
}

// Joins the loading fixture with a parameter; WithParamInterface is used because the fixture
// already derives from Test.
class FieldTableRejects : public FieldTableTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(FieldTableRejects, NamingFileObjectFieldAndLimit) {
    EXPECT_FALSE(load(GetParam().fields));
    // The message may be a part of the logged text. The ZeroAboveZero case spells out the whole
    // path of file, object, component and field, and the others check the end of it.
    EXPECT_TRUE(log.contains(GetParam().message)) << logText();
}

// Both sides of 1..5 are tried with 0 and 6. For `size` and `slots` one bad value among good ones
// is enough, and the message shows that value, not the list. The case names become test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTableRejects,
    ::testing::Values(
        BadField{"ZeroAboveZero", R"("radius": 0)",
                 "s.json: object 'G', component Gauge, field 'radius': must be > 0 m (got 0)"},
        BadField{"BelowRange", R"("count": 0)", "field 'count': must be within 1..5 (got 0)"},
        BadField{"AboveRange", R"("count": 6)", "field 'count': must be within 1..5 (got 6)"},
        BadField{"OneCoordinate", R"("size": [1, 0, 1])",
                 "field 'size': each value must be > 0 (got 0)"},
        BadField{"OneElement", R"("slots": [0, 2, -1])",
                 "field 'slots': each value must be >= 0 (got -1)"},
        BadField{"TextNotAChoice", R"("mesh": "cone")",
                 "field 'mesh': 'cone' is not one of box, ball"},
        BadField{"EnumNotAChoice", R"("shape": "Oval")",
                 "field 'shape': 'Oval' is not one of Round, Square"},
        BadField{"EnumNotText", R"("shape": 1)", "field 'shape': expected a string"},
        BadField{"WrongType", R"("radius": "wide")", "field 'radius': expected a number"},
        BadField{"NotANumber", R"("count": 2.5)", "field 'count': expected a 32-bit integer"},
        BadField{"UnknownField", R"("radiuss": 1)", "component Gauge: unknown field 'radiuss'"},
        BadField{"CheckSeesReference", R"("target": "Forbidden")",
                 "field 'target': must not point at Forbidden"}),
    [](const ::testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

TEST_F(FieldTableTest, StateShowsOnlyTheShownFields) {
    ASSERT_TRUE(load(R"("level": 4, "target": "Other", "key": "real-key")"));
    // Only `level` and `target` are marked as shown, so the other fields are absent even though
    // they hold values. The reference appears as the name of its object.
    nlohmann::json state = Gauge::fields().publicState(*gauge());
    EXPECT_EQ(state, nlohmann::json({{"level", 4.0}, {"target", "Other"}}));
    // Being secret hides the key from the output but does not stop it from loading.
    EXPECT_EQ(gauge()->key, "real-key");
}

TEST_F(FieldTableTest, ReferenceTakesDefaultsFromTheCodeAndHidesSecrets) {
    std::ostringstream out;
    describeComponents(ComponentRegistry::get(), out);
    std::string doc = out.str();
    size_t at = doc.find("## Gauge\n");
    ASSERT_NE(at, std::string::npos);
    // Cuts from this heading to the next one. The search starts at `at + 1` to get past the
    // heading itself; if Gauge comes last, find returns npos and substr stops at the end of the
    // text.
    std::string section = doc.substr(at, doc.find("\n## ", at + 1) - at);
    EXPECT_NE(section.find("| `radius` | number | m | > 0 | `0.5` | how wide |"), std::string::npos)
        << section;
    EXPECT_NE(section.find("| `count` | integer |  | 1..5 | `3` |"), std::string::npos);
    // Defaults are written as JSON, so text keeps its quotes, and `level` below reads `1.0` and
    // not `1`.
    EXPECT_NE(section.find("| `shape` | text |  | one of Round, Square | `\"Round\"` |"),
              std::string::npos);
    EXPECT_NE(section.find("| `level` | number | steps |  | `1.0` | clamped to 10 *state* |"),
              std::string::npos);
    EXPECT_NE(section.find("| `key` | text |  |  | (secret) |"), std::string::npos);
    EXPECT_EQ(section.find("shipped-key"), std::string::npos);
    EXPECT_NE(section.find("Checked when the scene loads:\n\n- target is not Forbidden\n"),
              std::string::npos);
}

TEST(FieldTableReference, RefusesANumberWithNeitherUnitNorLimitAndWritesNothing) {
    Engine engine;
    // Bare goes into the registry of this test's own engine.
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<Bare>();
    std::ostringstream out;
    try {
        // Both faulty fields must be named in one message, so the check cannot stop at the first.
        describeComponents(registry, out);
        FAIL() << "the reference was written";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "a number field states neither its unit nor its limits: "
                               "Bare.weight, Bare.marks");
    }
    // The check has to finish before the first word is written, or a refused reference would leave
    // half a document behind.
    EXPECT_EQ(out.str(), "");
}
