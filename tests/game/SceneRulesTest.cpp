// The rules designers are given for units, levels and the board, checked
// when the main scene loads: each mutation of the shipped scene below breaks
// one, and the load must stop naming the file, object and field; or, for a
// balance rule a designer may break on purpose, warn and go on.

#include "BoardFixture.h"
#include "TempDir.h"
#include "engine/core/Log.h"
#include "scenes/MainScene.h"

#include <cstdio>
#include <fstream>
#include <functional>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// Comments in the JSON are skipped, and a malformed file throws and fails the test. Each call
// reads the file again, so a mutation in one case cannot reach the next.
nlohmann::json shippedMainScene() {
    std::ifstream in(sceneDirectory() / "main.json");
    return nlohmann::json::parse(in, nullptr, true, true);
}

// The object at "Root/Child/..." of a scene description.
nlohmann::json& object(nlohmann::json& scene, const std::string& path) {
    // The walk goes down one name at a time, and level is the array in which the next name is
    // looked up. For "Board/Tile3" the first pass finds Board among the root objects, and the
    // second finds Tile3 among Board's children.
    nlohmann::json* level = &scene["objects"];
    nlohmann::json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        // In the last pass end is npos, so end - start is a huge count, which substr cuts at the
        // end of the string. "Board/Tile3" gives "Board" (end 5), then start 6 and "Tile3".
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end - start);
        found = nullptr;
        // The search does not stop at a match, so among siblings of the same name the last one is
        // taken.
        for (auto& o : *level)
            if (o["name"] == name) found = &o;
        // A path that no longer fits the scene throws here, so a renamed object shows up as an
        // error and not as a mutation that changed nothing.
        if (!found) throw std::runtime_error("the scene has no object " + path);
        if (end == std::string::npos) break;
        // On an object without children this adds a null "children" entry. The next pass finds
        // nothing in it and throws.
        level = &(*found)["children"];
        start = end + 1;
    }
    return *found;
}

// The description of an object's component of that type, added (as an
// override of an instance's) when the object does not list it.
nlohmann::json& component(nlohmann::json& scene, const std::string& path, const std::string& type) {
    // The returned reference points into the scene's own tree. Use it at once: adding another
    // component to the same object may move the array's elements and leave it dangling.
    nlohmann::json& o = object(scene, path);
    for (auto& c : o["components"])
        if (c["type"] == type) return c;
    // An object that had no "components" holds a null here, which push_back turns into an array.
    // The new entry has only its type; the caller sets the field it wants to override.
    o["components"].push_back({{"type", type}});
    return o["components"].back();
}

// This component holds the lists of templates, levels and tiles. Their places count from 0 while
// levels count from 1, so gyrixs[3] is template 4 and levels:2 is Levels/Level3.
nlohmann::json& controller(nlohmann::json& scene) {
    return component(scene, "GameController", "GameManager");
}

// One case: mutate edits a fresh copy of the shipped scene in place, and message is the text that
// the load of that copy must log.
struct BrokenRule {
    const char* name;
    std::function<void(nlohmann::json&)> mutate;
    // A message that starts with "object '" names its own object; other messages get the
    // controller's prefix. The text is searched for inside the log entry, so it may stop early, as
    // IdLeftOut does after "level 5".
    const char* message; // what the log must say, after the file name
};

// GoogleTest finds this by its name and prints the case's name in reports instead of the bytes of
// the struct.
void PrintTo(const BrokenRule& rule, std::ostream* os) {
    *os << rule.name;
}

const std::string kController = "object 'GameController', component GameManager, ";

// Two cases may share a mutation when it breaks two rules: putting Gyrix4 at gyrixs:4 makes level
// 4 twice and leaves level 5 without a template, and the same load must report both. Some messages
// follow from a default: without myIndex, Tile3 counts as tile 0 and so clashes with floor:0, not
// with its neighbour. The erase(24) cases drop the last of 25 entries.
const BrokenRule kRules[] = {
    {"TwentyFourTemplates", [](auto& s) { controller(s)["gyrixs"].erase(24); },
     "field 'gyrixs': must hold 25 unit templates, one per level (it holds 24)"},
    {"PicturesShort", [](auto& s) { controller(s)["gyrixRenders"].erase(24); },
     "field 'gyrixRenders': must hold one picture per unit template (25), not 24"},
    {"TemplateListedTwice", [](auto& s) { controller(s)["gyrixs"][4] = "Templates/Gyrix4"; },
     "field 'gyrixs:4': 'Templates/Gyrix4' has GyrixData.m_id 4, as gyrixs:3 has"},
    {"LevelWithoutTemplate", [](auto& s) { controller(s)["gyrixs"][4] = "Templates/Gyrix4"; },
     "field 'gyrixs': no template makes level 5 (no GyrixData.m_id 5)"},
    {"IdTakenTwice", [](auto& s) { component(s, "Templates/Gyrix6", "GyrixData")["m_id"] = 5; },
     "field 'gyrixs:5': 'Templates/Gyrix6' has GyrixData.m_id 5, as gyrixs:4 has"},
    {"IdLeftOut", [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData").erase("m_id"); },
     "field 'gyrixs': no template makes level 5"},
    {"IdPastTheLevels", [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData")["m_id"] = 30; },
     "object 'Templates/Gyrix5', component GyrixData, field 'm_id': must be within 1..25 (got "
     "30)"},
    {"TemplatesOutOfOrder",
     [](auto& s) { std::swap(controller(s)["gyrixs"][3], controller(s)["gyrixs"][4]); },
     "field 'gyrixs:3': has GyrixData.m_id 5; template 4 must make level 4"},
    {"TemplateNotAUnit", [](auto& s) { controller(s)["gyrixs"][2] = "Board/Tile2"; },
     "field 'gyrixs:2': 'Board/Tile2' is not a unit: it has no GyrixData"},
    {"TemplateAnEnemy",
     [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData")["isPlayer"] = false; },
     "field 'gyrixs:4': 'Templates/Gyrix5' is an enemy; a template makes the player's units"},
    {"FloorEntryNotATile", [](auto& s) { controller(s)["floor"][3] = "Canvas"; },
     "field 'floor:3': 'Canvas' is not a tile: it has no TileStatus"},
    {"SpecialEntryNotATile", [](auto& s) { controller(s)["specialFloor"][0] = "Canvas"; },
     "field 'specialFloor:0': 'Canvas' is not a tile: it has no TileStatus"},
    {"TileListedTwice", [](auto& s) { controller(s)["floor"][3] = "Board/Tile2"; },
     "field 'floor:3': 'Board/Tile2' has TileStatus.myIndex 2, as floor:2 has"},
    {"TileIndexTwice", [](auto& s) { component(s, "Board/Tile3", "TileStatus")["myIndex"] = 4; },
     "field 'floor:4': 'Board/Tile4' has TileStatus.myIndex 4, as floor:3 has"},
    {"TileIndexLeftOut",
     [](auto& s) { component(s, "Board/Tile3", "TileStatus").erase("myIndex"); },
     "field 'floor:3': 'Board/Tile3' has TileStatus.myIndex 0, as floor:0 has (a tile without "
     "myIndex has 0)"},
    {"TileIndexPastTheBoard",
     [](auto& s) { component(s, "Board/Tile3", "TileStatus")["myIndex"] = 40; },
     "field 'floor:3': 'Board/Tile3' has TileStatus.myIndex 40, past the 15 tiles"},
    {"TileIndexNegative",
     [](auto& s) { component(s, "Board/Tile3", "TileStatus")["myIndex"] = -1; },
     "object 'Board/Tile3', component TileStatus, field 'myIndex': must be >= 0 (got -1)"},
    {"TilesOutOfOrder",
     [](auto& s) { std::swap(controller(s)["floor"][3], controller(s)["floor"][4]); },
     "field 'floor:3': 'Board/Tile4' has TileStatus.myIndex 4; it must equal its place, 3"},
    {"TileOffItsHeight", [](auto& s) { object(s, "Board/Tile3")["position"][1] = -120; },
     "field 'floor:3': 'Board/Tile3' stands at y -120; a tile lies 0.45 below the units (y "
     "-124.25)"},
    {"StartingTilePastTheBoard",
     [](auto& s) {
         // With 15 tiles the last index is 14, so 15 is the first one off the board. The list
         // still ascends, which keeps the order rule out of this case; the 2 in the message is the
         // place of the bad entry.
         controller(s)["defaultIndex"] = {6, 7, 15};
     },
     "field 'defaultIndex:2': tile 15 is not on the board (tiles 0..14)"},
    {"StartingTilesDescending",
     [](auto& s) {
         // All three tiles are on the board and differ from each other, so only their order is
         // wrong.
         controller(s)["defaultIndex"] = {7, 6, 8};
     },
     "field 'defaultIndex': the starting tiles must be in ascending order, each once"},
    {"StartingTileTwice",
     [](auto& s) {
         // This list never goes down, so a check for descending steps alone would let it pass.
         // Each index must be greater than the one before, which is why a repeat gets the same
         // message as a wrong order.
         controller(s)["defaultIndex"] = {6, 6, 8};
     },
     "field 'defaultIndex': the starting tiles must be in ascending order, each once"},
    {"PlayerUnitInALevel",
     [](auto& s) { component(s, "Levels/Level3/Enemy1", "GyrixData")["isPlayer"] = true; },
     "field 'levels:2': unit 'Levels/Level3/Enemy1' is the player's (isPlayer true); a level "
     "holds enemies"},
    {"EnemyOffTheGround", [](auto& s) { object(s, "Levels/Level3/Enemy1")["position"][1] = -120; },
     "field 'levels:2': enemy 'Levels/Level3/Enemy1' stands at y -120, not at the units' height "
     "-123.8"},
    {"LevelShownAtStart", [](auto& s) { object(s, "Levels/Level3")["active"] = true; },
     "field 'levels:2': 'Levels/Level3' must start inactive; the controller shows one level"},
    {"NoLevels", [](auto& s) { controller(s)["levels"] = nlohmann::json::array(); },
     "field 'levels': holds no level layout; a battle needs its enemies"},
    {"EmptyFloor", [](auto& s) { controller(s)["floor"] = nlohmann::json::array(); },
     "field 'floor': holds no tile; the board needs at least one"},
    {"TileMissingFromTheFloor", [](auto& s) { controller(s)["floor"].erase(14); },
     "field 'floor': 'Board/Tile14' is a tile (TileStatus) in neither floor nor specialFloor"},
    {"TwoRootsOfOneName",
     [](auto& s) {
         // The single name and value pair becomes an object with nothing but a name. The shipped
         // scene has a root called Board already, and a path such as "Board/Tile3" can only mean
         // one tile while root names are unique.
         s["objects"].push_back({{"name", "Board"}});
     },
     "object 'Board': another root object of the scene has this name"},
    {"LevelWithoutEnemies",
     [](auto& s) { object(s, "Levels/Level3")["children"] = nlohmann::json::array(); },
     "field 'levels:2': 'Levels/Level3' holds no enemy"},
    {"StorePageWithoutAHost",
     [](auto& s) {
         // The scheme, path and query are all there, but nothing stands between the second and the
         // third slash, so the host is empty.
         component(s, "Canvas/RateUs", "RateSystem")["StorePageURL"] = "https:///details?id=1";
     },
     "object 'Canvas/RateUs', component RateSystem, field 'StorePageURL': must be a well-formed "
     "link with a host"},
    {"StorePageWithASpace",
     [](auto& s) {
         // The host is fine here and the space in the path alone breaks the link. The message is
         // the same as for a missing host.
         component(s, "Canvas/RateUs", "RateSystem")["StorePageURL"] =
             "https://gyrix.example/my app?id=1";
     },
     "object 'Canvas/RateUs', component RateSystem, field 'StorePageURL': must be a well-formed "
     "link with a host"},
    {"FeedbackAddressWithAQuery",
     [](auto& s) {
         // In a mailto link the text after '?' is read as header fields, so this value would carry
         // a cc along with the address.
         component(s, "Canvas/RateUs", "RateSystem")["FeedbackEmail"] = "a@gyrix.example?cc=b";
     },
     "object 'Canvas/RateUs', component RateSystem, field 'FeedbackEmail': must not contain '?', "
     "'&' or '#'"},
    {"FeedbackAddressLikeAnOption",
     [](auto& s) { component(s, "Canvas/RateUs", "RateSystem")["FeedbackEmail"] = "--help"; },
     "object 'Canvas/RateUs', component RateSystem, field 'FeedbackEmail': must not begin with "
     "'-'"},
};

class SceneRules : public ::testing::TestWithParam<BrokenRule> {};

// The mutated scene is built under a name of its own through the same buildSceneFromJson as the
// shipped one. The log capture is created before the game, so it also holds what the game logs
// while it is being set up.
TEST_P(SceneRules, BrokenRuleStopsTheLoadNamingFileObjectAndField) {
    nlohmann::json scene = shippedMainScene();
    GetParam().mutate(scene);
    LogCapture log;
    BoardGame game;
    // It starts as true so that the check below also fails when the builder was never run.
    bool built = true;
    // The builder holds references to built and scene, so both must live until loadScene has
    // returned.
    game.engine.scenes().registerScene(
        "mutated", [&](SceneBuilder& b) { built = buildSceneFromJson(b, scene, "main.json"); });
    game.engine.scenes().loadScene("mutated");
    EXPECT_FALSE(built);
    std::string expected = GetParam().message;
    // rfind with position 0 only tests the beginning of the text. "field 'floor:3': ..." becomes
    // "object 'GameController', component GameManager, field 'floor:3': ...", while "object
    // 'Board': ..." stays as it is.
    if (expected.rfind("object '", 0) != 0) expected = kController + expected;
    expected = "scene file main.json: " + expected;
    // When the text is missing, every logged entry is printed, so that a reworded message can be
    // told from a rule that was not checked.
    bool said = log.contains(expected);
    EXPECT_TRUE(said) << "expected: " << expected;
    if (!said)
        for (const LogEntry& e : log.sink().entries())
            ADD_FAILURE() << "logged: " << e.text;
}

// GoogleTest takes only unique names of letters, digits and underscores here, so a new entry of
// kRules needs such a name.
INSTANTIATE_TEST_SUITE_P(Cases, SceneRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<BrokenRule>& info) {
                             return std::string(info.param.name);
                         });

// Balance rules a designer may break on purpose: the scene loads and plays,
// and the loader says once what it found, as a warning.
TEST(SceneRulesBalance, ABrokenBalanceRuleWarnsOnceAndTheSceneLoads) {
    // The messages end before the figures taken from the neighbouring level, so retuning that
    // level's values does not change the expected text.
    const BrokenRule cases[] = {
        {"MergeLosesHealth",
         [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData")["health"] = 100; },
         "field 'gyrixs:4': level 5 needs more than twice the health of the level below (100 <= "
         "2 x"},
        {"MergeLosesDamage",
         [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData")["damage"] = 1; },
         "field 'gyrixs:4': level 5 needs more than twice the damage of the level below (1 <= 2 "
         "x"},
        {"MergeLosesForce",
         [](auto& s) { component(s, "Templates/Gyrix5", "GyrixData")["force"] = 1; },
         "field 'gyrixs:4': level 5 needs a higher force than the level below (1 <= "},
        {"EnemiesGrowWeaker",
         [](auto& s) {
             // One enemy of strength 1 replaces the whole layout, which makes it weaker than
             // Level3. It stands at -123.8, the units' height; at another height the load would
             // log an error and this case would fail.
             object(s, "Levels/Level4")["children"] = {{{"name", "Enemy1"},
                                                        {"instance", "Templates/EnemyGyrix1"},
                                                        {"position", {0, -123.8, 2}}}};
         },
         "field 'levels:3': 'Levels/Level4' has an enemy strength of 1, not more than the layout "
         "before ("},
    };
    for (const BrokenRule& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json scene = shippedMainScene();
        c.mutate(scene);
        LogCapture log;
        BoardGame game;
        // Here the start value is false, so a builder that was never run cannot pass for a scene
        // that was built.
        bool built = false;
        game.engine.scenes().registerScene(
            "mutated", [&](SceneBuilder& b) { built = buildSceneFromJson(b, scene, "main.json"); });
        game.engine.scenes().loadScene("mutated");
        EXPECT_TRUE(built);
        std::string expected = "scene file main.json: " + kController + c.message;
        // The count must be exactly one: zero means the rule was not checked, two that it was
        // reported twice.
        EXPECT_EQ(log.count(expected), 1u) << expected;
        for (const LogEntry& e : log.sink().entries()) {
            // No entry at all may be an error, and the expected one must have the level of a
            // warning, since its text alone does not show how it was logged.
            EXPECT_NE(e.level, LogLevel::Error) << e.text;
            if (e.text.find(expected) != std::string::npos) {
                EXPECT_EQ(e.level, LogLevel::Warning);
            }
        }
    }
}

// The files of a run are built again at every level and in every simulated
// battle: what they warn of is told once for the run.
TEST(SceneRulesBalance, AWarningIsToldOncePerRunNotAtEveryBuild) {
    TempDir dir("main-scene");
    std::filesystem::copy_file(sceneDirectory() / "main_battle.json", dir / "main_battle.json");
    nlohmann::json scene = shippedMainScene();
    component(scene, "Templates/Gyrix5", "GyrixData")["force"] = 1;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is read below.
    std::ofstream(dir / "main.json") << scene.dump();
    LogCapture log;
    // The files are read once and shared by both engines. The capture starts earlier, so a warning
    // given while reading would be counted too.
    std::shared_ptr<const MainSceneFiles> files = MainSceneFiles::read(dir.path());
    // Two engines with two levels each make four builds from the same files, and the count at the
    // end must still be 1.
    for (int engine = 0; engine < 2; ++engine) {
        BoardGame game;
        registerMainScene(game.engine, files);
        for (int level = 1; level <= 2; ++level) {
            game.engine.store().setInt("LevelNumber", level);
            ASSERT_TRUE(game.engine.scenes().loadScene("main"));
            EXPECT_TRUE(game.engine.app().failure().empty()) << game.engine.app().failure();
        }
    }
    EXPECT_EQ(log.count("level 5 needs a higher force than the level below"), 1u);
}

// The game scene needs its controller and its battle registry: a file that
// builds without either stops the run, naming the file.
TEST(SceneRulesShipped, AGameSceneWithoutItsControllerOrBattleRegistryStops) {
    const struct {
        const char* name;
        const char* file;
        std::function<void(nlohmann::json&)> mutate;
        const char* message;
    } cases[] = {
        {"no objects", "main.json",
         [](nlohmann::json& s) { s["objects"] = nlohmann::json::array(); },
         "main.json: no object has the component GameManager (the game's controller)"},
        {"no battle registry", "main_battle.json",
         [](nlohmann::json& s) {
             // Only root objects are searched. The components to keep are gathered in a new array,
             // because erasing from the list while looping over it would invalidate the loop's
             // iterators.
             for (auto& o : s["objects"])
                 if (o.contains("components")) {
                     nlohmann::json kept = nlohmann::json::array();
                     for (const auto& c : o["components"])
                         if (c["type"] != "AttackManager") kept.push_back(c);
                     o["components"] = kept;
                 }
         },
         "main_battle.json: no object has the component AttackManager (the battle registry)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("main-scene");
        // Both files go into a fresh directory for each case, and only the one named by the case
        // is then overwritten, so the other is as shipped.
        for (const char* name : {"main.json", "main_battle.json"})
            std::filesystem::copy_file(sceneDirectory() / name, dir / name);
        std::ifstream in(dir / c.file);
        nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
        // The same path is opened for writing below, which empties the file, so reading must be
        // finished first.
        in.close();
        c.mutate(scene);
        std::ofstream(dir / c.file) << scene.dump();
        LogCapture log;
        BoardGame game;
        registerMainScene(game.engine, dir.path());
        game.engine.scenes().loadScene("main");
        // The app's failure is one general sentence for both cases; which file lacks which
        // component is told in the log alone.
        EXPECT_EQ(game.engine.app().failure(), "the main scene cannot be built");
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

// The shipped scene keeps every rule (a rule that the real data breaks would
// stop every run).
TEST(SceneRulesShipped, TheShippedMainSceneKeepsEveryRule) {
    LogCapture log;
    BoardGame game;
    nlohmann::json scene = shippedMainScene();
    bool built = false;
    game.engine.scenes().registerScene(
        "shipped", [&](SceneBuilder& b) { built = buildSceneFromJson(b, scene, "main.json"); });
    game.engine.scenes().loadScene("shipped");
    EXPECT_TRUE(built);
    // Only errors fail this test. A warning about balance is allowed in the shipped scene.
    for (const LogEntry& e : log.sink().entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// The app itself stops: a broken rule is a failed start with the reason on
// standard error, not a game that runs on with a lost unit.
TEST(SceneRulesShipped, AppStopsNonZeroOnABrokenRule) {
    TempDir dir("scene-rules");
    std::filesystem::create_directories(dir / "scenes");
    // The other scene files are copied as they are, so main.json, overwritten below, is the only
    // difference from the shipped directory.
    for (auto& entry : std::filesystem::directory_iterator(sceneDirectory()))
        if (entry.path().extension() == ".json")
            std::filesystem::copy_file(entry.path(), dir / "scenes" / entry.path().filename());
    nlohmann::json scene = shippedMainScene();
    controller(scene)["floor"][3] = "Board/Tile2";
    std::ofstream(dir / "scenes" / "main.json") << scene.dump();
    // The variable is set after the pipe sign so that it reaches the game and not echo. The piped
    // "quit" ends a game that starts in spite of the broken rule, and 2>&1 brings its standard
    // error into the output read here.
    std::string command = "echo quit | GYRIX_SCENE_DIR=" + (dir / "scenes").string() + " " +
                          GYRIX_BINARY + " --headless --scene main --data-dir " +
                          (dir / "data").string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop. The buffer has no closing
    // zero, so exactly n bytes are appended each time.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A pipeline's status is that of its last command, here the game. The output check below ties
    // the stop to the broken rule and not to some other failure.
    int status = ::pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(
        output.find("field 'floor:3': 'Board/Tile2' has TileStatus.myIndex 2, as floor:2 has"),
        std::string::npos)
        << output;
}

} // namespace
