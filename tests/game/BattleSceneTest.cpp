#include "BattleScene.h"

#include "CaseName.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/AttackManager.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"

#include <gtest/gtest.h>

using namespace gyrix;
using namespace gyrix::test;

namespace {

struct BattleCase {
    int level;
    std::vector<int> units; // level ids on board tiles 0, 1, 2, ...
    uint64_t seed;
};

std::ostream& operator<<(std::ostream& os, const BattleCase& c) {
    os << "level " << c.level << ", " << c.units.size() << " units, seed " << c.seed;
    return os;
}

class BattleScene : public ::testing::TestWithParam<BattleCase> {};

} // namespace

// The arena is one flat surface without walls: every fighter can reach every
// other and only a push sends one over the edge, so every battle ends, won
// or lost, with the losing side wiped out.
TEST_P(BattleScene, EveryBattleEndsWithOneSideWipedOut) {
    const BattleCase& c = GetParam();
    GameRun game(c.seed);
    SettingsStore& store = game.engine.store();
    store.setInt("FirstLevel", 1);
    store.setInt("LevelNumber", c.level);
    for (size_t i = 0; i < c.units.size(); ++i)
        store.setInt("FloorData" + std::to_string(i), c.units[i]);
    ASSERT_TRUE(game.engine.scenes().loadScene("main"));
    game.script.runFrames(30);
    ASSERT_EQ(game.run("call DailyReward.CloseDialog"), ""); // it would hold every touch
    AttackManager& registry = *AttackManager::instance;
    ASSERT_EQ(registry.players.size(), c.units.size());
    ASSERT_FALSE(registry.enemies.empty());
    ASSERT_EQ(game.run("tap FightBtn"), "");
    game.script.runFrames(1);
    ASSERT_TRUE(registry.isAttackStart);

    GameManager& gm = *GameManager::instance;
    double start = game.engine.time().time();
    while (!gm.isLevelWin && game.engine.time().time() - start < 60)
        game.script.runFrames(1);
    ASSERT_TRUE(gm.isLevelWin) << "still fighting after 60 s: " << registry.players.size()
                               << " players, " << registry.enemies.size() << " enemies";
    bool won = gm.levelWinPanel->activeSelf();
    EXPECT_NE(won, gm.levelFailedPanel->activeSelf());
    EXPECT_EQ(registry.enemies.empty(), won);
    EXPECT_TRUE(registry.players.empty() || won);
}

INSTANTIATE_TEST_SUITE_P(Boards, BattleScene,
                         ::testing::Values(BattleCase{1, {1, 1, 1}, 1}, BattleCase{1, {1, 1, 1}, 7},
                                           BattleCase{5, {2, 2, 3}, 1}, BattleCase{6, {1, 1, 1}, 3},
                                           BattleCase{10, std::vector<int>(15, 1), 1},
                                           BattleCase{20, std::vector<int>(15, 2), 5},
                                           BattleCase{20, {5, 5, 5, 5, 5, 5, 5}, 2},
                                           BattleCase{13, {12, 1}, 4}),
                         test::PrintedName());

// The tiles stand 0.01 m above the arena: in the battle they would be steps
// that every unit crossing an edge has to be tested against. The fight takes
// them out of the physics; they stay drawn, and the units stand on the arena.
TEST(BattleArena, TheFightTakesTheTilesOutOfThePhysics) {
    GameRun game;
    SettingsStore& store = game.engine.store();
    store.setInt("FirstLevel", 1);
    store.setInt("FloorData0", 1);
    ASSERT_TRUE(game.engine.scenes().loadScene("main"));
    game.script.runFrames(30);
    ASSERT_EQ(game.run("call DailyReward.CloseDialog"), ""); // it would hold every touch
    GameManager& gm = *GameManager::instance;
    std::vector<GameObject*> tiles;
    for (auto* list : {&gm.floor, &gm.specialFloor})
        for (auto& tile : *list)
            tiles.push_back(tile.get());
    // Whether a ray straight down through the tile meets `object`.
    auto meets = [&](GameObject& tile, GameObject* object) {
        Ray down{tile.transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}};
        for (const RaycastHit& hit : Physics::raycastAll(game.engine, down, 10, false))
            if (hit.gameObject == object) return true;
        return false;
    };
    for (GameObject* tile : tiles)
        EXPECT_TRUE(meets(*tile, tile)) << tile->name;

    ASSERT_EQ(game.run("tap FightBtn"), "");
    game.script.runFrames(1);
    GameObject* arena = game.engine.find("Arena");
    ASSERT_NE(arena, nullptr);
    for (GameObject* tile : tiles) {
        EXPECT_TRUE(tile->activeInHierarchy()) << tile->name;
        EXPECT_FALSE(meets(*tile, tile)) << tile->name;
        EXPECT_TRUE(meets(*tile, arena)) << tile->name;
    }
    game.script.runFrames(30);
    ASSERT_FALSE(AttackManager::instance->players.empty());
    GameObject& unit = *AttackManager::instance->players.front();
    float arenaTop = arena->transform().position().y + arena->transform().localScale.y / 2;
    EXPECT_NEAR(unit.transform().position().y - GameManager::unitHeight,
                arenaTop + 0.3f - GameManager::unitHeight, 0.005f);
}

// Every place a fighter starts from, board tile or enemy post, lies on the
// one navigation mesh, at its one height.
TEST(BattleArena, EveryStartingPlaceIsOnTheFlatNavigationMesh) {
    GameRun game;
    ASSERT_TRUE(game.engine.scenes().loadScene("main"));
    ASSERT_TRUE(Navigation::hasNavMesh(game.engine));
    GameManager& gm = *GameManager::instance;
    std::vector<glm::vec3> places;
    for (auto& tile : gm.floor)
        places.push_back(tile->transform().position());
    for (auto& layout : gm.levels)
        for (Transform* enemy : layout->transform().children())
            places.push_back(enemy->position());
    std::optional<float> height;
    for (glm::vec3 p : places) {
        auto on = Navigation::samplePosition(game.engine, p, 1.0f);
        ASSERT_TRUE(on) << p.x << ", " << p.z;
        EXPECT_LT(glm::length(glm::vec2(on->x - p.x, on->z - p.z)), 0.05f) << p.x << ", " << p.z;
        if (!height) height = on->y;
        EXPECT_NEAR(on->y, *height, 0.05f);
    }
}
