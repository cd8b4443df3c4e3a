#include "scenes/MainScene.h"

#include "BoardFixture.h"
#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/ui/Camera.h"
#include "game/TileStatus.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// What the game's code relies on in the scene, checked on the scene as built.
struct MainScene : ::testing::Test {
    LogCapture log;
    BoardGame game;
    MainScene() {
        registerMainScene(game.engine);
        EXPECT_TRUE(game.engine.scenes().loadScene("main"));
        for (auto& entry : log.sink().entries())
            EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
    }
    GameManager& gm() {
        if (!GameManager::instance) throw std::runtime_error("the scene has no GameManager");
        return *GameManager::instance;
    }
};

int strength(GameObject& layout) {
    int total = 0;
    for (Transform* child : layout.transform().children())
        if (auto* data = child->gameObject().getComponent<GyrixData>()) {
            EXPECT_FALSE(data->isPlayer) << layout.name;
            EXPECT_FLOAT_EQ(child->gameObject().transform().position().y, GameManager::unitHeight);
            total += 1 << (data->m_id - 1);
        }
    return total;
}

} // namespace

TEST_F(MainScene, UnitTemplatesMakeLevelsOneToTwentyFiveEachWorthMoreThanTwoOfTheLast) {
    ASSERT_EQ(gm().gyrixs.size(), 25u);
    ASSERT_EQ(gm().gyrixRenders.size(), 25u);
    GyrixData* below = nullptr;
    for (int k = 0; k < 25; ++k) {
        GameObject& t = *gm().gyrixs[size_t(k)];
        auto* data = t.getComponent<GyrixData>();
        ASSERT_NE(data, nullptr) << t.name;
        EXPECT_EQ(data->m_id, k + 1);
        EXPECT_TRUE(data->isPlayer);
        EXPECT_EQ(t.tag, "TileHolder");
        EXPECT_NE(t.getComponent<DragAndMerge>(), nullptr);
        EXPECT_NE(t.getComponent<Collider>(), nullptr);
        ASSERT_NE(t.getComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(t.getComponent<Rigidbody>()->isKinematic());
        ASSERT_NE(t.getComponent<NavMeshAgent>(), nullptr);
        EXPECT_FALSE(t.getComponent<NavMeshAgent>()->enabled());
        ASSERT_TRUE(data->healthBar);
        EXPECT_FALSE(data->healthBar->activeSelf());
        ASSERT_TRUE(data->powerCam);
        EXPECT_FALSE(data->powerCam->activeSelf());
        EXPECT_NE(data->powerCam->getComponent<Camera>(), nullptr);
        // The probe is the first child: its ray starts below the collider of
        // the unit being dragged and above those standing on the board.
        ASSERT_FALSE(t.transform().children().empty());
        auto* collider = dynamic_cast<CylinderCollider*>(t.getComponent<Collider>());
        ASSERT_NE(collider, nullptr);
        float rayStart = t.transform().children()[0]->localPosition.y + 1;
        float half = collider->height / 2;
        EXPECT_LT(DragAndMerge::dragHeight + rayStart, DragAndMerge::dragHeight - half);
        EXPECT_GT(DragAndMerge::dragHeight + rayStart, GameManager::unitHeight + half);
        if (below) {
            EXPECT_GT(data->health, 2 * below->health) << t.name;
            EXPECT_GT(data->damage, 2 * below->damage) << t.name;
            EXPECT_GT(data->force, below->force) << t.name;
        }
        below = data;
    }
}

TEST_F(MainScene, BoardAndSpecialTilesCarryTheirIndicesAtStandingHeight) {
    ASSERT_GE(gm().floor.size(), 12u);
    ASSERT_GE(gm().specialFloor.size(), 3u);
    for (auto* tiles : {&gm().floor, &gm().specialFloor})
        for (size_t i = 0; i < tiles->size(); ++i) {
            GameObject& tile = *(*tiles)[i];
            ASSERT_NE(tile.getComponent<TileStatus>(), nullptr) << tile.name;
            EXPECT_EQ(tile.getComponent<TileStatus>()->myIndex, int(i)) << tile.name;
            EXPECT_NE(tile.getComponent<Collider>(), nullptr) << tile.name;
            EXPECT_NEAR(tile.transform().position().y + DragAndMerge::standHeight,
                        GameManager::unitHeight, 1e-4)
                << tile.name;
        }
    for (auto& tile : gm().floor)
        EXPECT_EQ(tile->tag, "GroundTile") << tile->name;
    for (int index : gm().defaultIndex)
        EXPECT_LT(index, int(gm().floor.size()));
}

TEST_F(MainScene, TwentyLayoutsWithEnemiesGrowingInNumberAndLevel) {
    ASSERT_GE(gm().levels.size(), 20u);
    int lastStrength = 0;
    size_t lastCount = 0;
    for (auto& layout : gm().levels) {
        int s = strength(*layout);
        size_t count = layout->transform().children().size();
        EXPECT_GT(s, lastStrength) << layout->name;
        EXPECT_GE(count, lastCount) << layout->name;
        lastStrength = s;
        lastCount = count;
    }
    // Only the layout of the level being played is active.
    game.frames(1);
    int active = 0;
    for (auto& layout : gm().levels)
        active += layout->activeSelf();
    EXPECT_EQ(active, 1);
}

// The files are read at the first load only: a level change builds the same
// scene from memory, whatever happens to the files meanwhile.
TEST(MainSceneFilesRead, OnceAtTheFirstLoadNotAtEveryLevel) {
    TempDir dir("main-scene");
    for (const char* name : {"main.json", "main_battle.json"})
        std::filesystem::copy_file(sceneDirectory() / name, dir / name);
    LogCapture log;
    BoardGame game;
    registerMainScene(game.engine, dir.path());
    ASSERT_TRUE(game.engine.scenes().loadScene("main"));
    GameManager* first = GameManager::instance;
    std::ofstream(dir / "main.json") << "{ not a scene";
    std::filesystem::remove(dir / "main_battle.json");
    game.engine.store().setInt("LevelNumber", 2);
    ASSERT_TRUE(game.engine.scenes().loadScene("main"));
    EXPECT_TRUE(game.engine.app().failure().empty()) << game.engine.app().failure();
    ASSERT_TRUE(GameManager::instance);
    EXPECT_NE(GameManager::instance, first); // the level was built anew
    EXPECT_EQ(log.count("scene file"), 0u);
}

namespace {

// The scene as its objects' hooks first see it: every live object in creation
// order with its flags and components, the named objects, and the templates
// the game copies its units from.
std::string describeLoadedScene(Engine& engine) {
    std::ostringstream out;
    for (GameObject* o : engine.liveObjects()) {
        out << o->scene().name << ":" << o->path() << " " << o->tag << " " << o->activeSelf();
        for (auto& c : o->components())
            out << " " << c->typeName() << c->enabled();
        out << "\n";
    }
    for (auto& [name, o] : engine.namedObjects())
        out << name << " -> " << o->path() << "\n";
    if (GameManager::instance)
        for (auto& unit : GameManager::instance->gyrixs)
            out << unit->path() << " template " << unit->isTemplate() << " live " << unit->isLive()
                << " health " << unit->getComponent<GyrixData>()->health << "\n";
    return out.str();
}

} // namespace

// From the second load on a level is a copy of the scene kept from a build;
// it must be what the files build, and stay so at every level after.
TEST(MainSceneLevels, EveryLoadHoldsWhatTheFilesBuild) {
    LogCapture log;
    BoardGame game;
    registerMainScene(game.engine);
    std::vector<std::string> loads;
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(game.engine.scenes().loadScene("main"));
        loads.push_back(describeLoadedScene(game.engine));
    }
    EXPECT_NE(loads[0].find("Templates/Gyrix25 template 1 live 0"), std::string::npos) << loads[0];
    EXPECT_EQ(loads[1], loads[0]);
    EXPECT_EQ(loads[2], loads[0]);
    EXPECT_TRUE(game.engine.app().failure().empty()) << game.engine.app().failure();
}

// A description that does not build fails at every load: no level is ever
// copied from a failed build.
TEST(MainSceneLevels, ABadDescriptionFailsAtEveryLoad) {
    TempDir dir("main-scene-bad");
    std::filesystem::copy_file(sceneDirectory() / "main.json", dir / "main.json");
    std::ofstream(dir / "main_battle.json") << R"({"objects": [{"name": "Arena", "colour": 1}]})";
    LogCapture log;
    BoardGame game;
    registerMainScene(game.engine, dir.path());
    for (int load = 0; load < 3; ++load) {
        log.clear();
        ASSERT_TRUE(game.engine.scenes().loadScene("main"));
        EXPECT_TRUE(log.contains("object 'Arena': unknown member 'colour'")) << "load " << load;
        EXPECT_EQ(game.engine.find("GameManager"), nullptr) << "load " << load;
        EXPECT_EQ(GameManager::instance.get(), nullptr) << "load " << load;
        EXPECT_EQ(game.engine.app().failure(), "the main scene cannot be built");
    }
}
