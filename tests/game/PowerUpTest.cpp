#include "BoardFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Camera.h"

#include <cmath>

using namespace gyrix;
using namespace gyrix::test;

namespace {

struct PowerUp : ::testing::Test {
    BoardGame game;
    GameManager& gm() { return game.gm(); }

    // The power-up units in the scene (GyrixData of a player's unit without a
    // board tile), oldest first.
    std::vector<GameObject*> powerUnits() {
        // Built afresh on each call, and the pointers are good only while the scene stays loaded.
        // A board unit is told apart by its DragAndMerge; templates and units already destroyed
        // are left out because they do not stand in the scene.
        std::vector<GameObject*> units;
        for (GyrixData* data : game.engine.findObjectsOfType<GyrixData>())
            if (data->isPlayer && !data->gameObject().getComponent<DragAndMerge>() &&
                !data->gameObject().isDestroyed() && !data->gameObject().isTemplate())
                units.push_back(&data->gameObject());
        return units;
    }
    glm::vec3 specialTile(int i) { return gm().specialFloor[size_t(i)]->transform().position(); }
};

} // namespace

TEST_F(PowerUp, FirstGrantOnANewDeviceLandsOnTileZeroAndShowsItsCameraForThreeSeconds) {
    game.pref("LevelNumber", 5);
    // Level 5 with power 3 makes the offer panel open by itself at the start, which lets the test
    // see the grant close it.
    game.pref("power", 3);
    game.start();
    ASSERT_TRUE(BoardGame::shown(gm().powerFullSpinnerPanel));
    gm().PowerFullGyrix();

    ASSERT_EQ(powerUnits().size(), 1u);
    GameObject& unit = *powerUnits()[0];
    GyrixData& data = *unit.getComponent<GyrixData>();
    EXPECT_NEAR(unit.transform().position().x, specialTile(0).x, 1e-4);
    EXPECT_NEAR(unit.transform().position().z, specialTile(0).z, 1e-4);
    // Three above the standing height of -123.8, which leaves the unit room to fall.
    EXPECT_NEAR(unit.transform().position().y, -120.8f, 1e-3);
    EXPECT_FALSE(unit.getComponent<Rigidbody>()->isKinematic()); // it falls onto the tile
    // The copy's own camera, not the template's.
    ASSERT_TRUE(gm().PowerCam);
    EXPECT_EQ(gm().PowerCam, data.powerCam);
    EXPECT_TRUE(gm().PowerCam->transform().parent() == &unit.transform());
    EXPECT_TRUE(gm().PowerCam->activeInHierarchy());
    Camera* view = Camera::main(game.engine);
    EXPECT_TRUE(view && &view->gameObject() == gm().PowerCam.get()); // the window shows the unit
    // The level is what gets stored, under the index of the tile; level numbers start at 1, so 0
    // can stand for an empty tile.
    EXPECT_EQ(game.store("SpecialData0"), data.m_id);
    EXPECT_GE(data.m_id, 1);
    EXPECT_EQ(game.store("specialFloor"), 1);
    EXPECT_EQ(game.store("PowerCount"), 1);
    EXPECT_EQ(game.store("powerCam"), 1);
    EXPECT_FALSE(BoardGame::shown(gm().powerFullSpinnerPanel));
    EXPECT_FALSE(BoardGame::shown(gm().completeUi));
    EXPECT_TRUE(gm().audioSource->isPlaying()); // the arrival sound

    // The two steps enclose the end of the show: 2.9 seconds is just before it and 3.1 just after.
    game.advance(2.9);
    EXPECT_FALSE(BoardGame::shown(gm().completeUi));
    EXPECT_TRUE(unit.getComponent<Rigidbody>()->isKinematic() == false);
    game.advance(0.2);
    EXPECT_FALSE(gm().PowerCam->activeInHierarchy());
    ASSERT_TRUE(Camera::main(game.engine));
    EXPECT_EQ(Camera::main(game.engine)->gameObject().name, "MainCamera"); // the board again
    EXPECT_TRUE(BoardGame::shown(gm().completeUi));
    // Once the show is over the body is kinematic again, so physics no longer moves the unit.
    EXPECT_TRUE(unit.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(BoardGame::shown(gm().rareSpinBtn)); // more grants remain
    // Dropped three above the board, the unit stands on its tile.
    EXPECT_NEAR(unit.transform().position().y, GameManager::unitHeight, 0.15);
}

TEST_F(PowerUp, TheGrantedUnitComesBackAtTheNextStartOnItsTile) {
    game.pref("LevelNumber", 5);
    game.start();
    gm().PowerFullGyrix();
    // Lets the show finish before the scene is loaded again.
    game.advance(3.5);

    game.start(); // the next level: a fresh load of the scene on the same store
    // Looked up again, because the objects of the previous load are gone.
    std::vector<GameObject*> units = powerUnits();
    ASSERT_EQ(units.size(), 1u);
    glm::vec3 at = units[0]->transform().position();
    glm::vec3 tile = specialTile(0);
    EXPECT_NEAR(at.x, tile.x, 1e-4);
    EXPECT_NEAR(at.z, tile.z, 1e-4);
    // A restored unit is put straight at standing height, not dropped from -120.8 like a new one,
    // and its camera stays off.
    EXPECT_NEAR(at.y, -123.8f, 1e-3);
    EXPECT_FALSE(units[0]->getComponent<GyrixData>()->powerCam->activeInHierarchy());
    // It registered on its first frame and fights for the player.
    ASSERT_TRUE(AttackManager::instance);
    auto& players = AttackManager::instance->players;
    EXPECT_NE(std::find(players.begin(), players.end(), units[0]), players.end());
}

TEST_F(PowerUp, TwoGrantsInOneLevelFromTwoCloseTheOffer) {
    game.pref("LevelNumber", 6);
    // Two is a count from which two more grants fit: the first raises it to 3, still below the
    // limit of 4, and the second to 5. PowerCount is therefore not a plain tally of grants.
    game.pref("PowerCount", 2);
    game.start();
    gm().PowerFullGyrix();
    EXPECT_EQ(game.store("PowerCount"), 3);
    // One second apart, the shows overlap: the first ends 3 seconds after the first grant and the
    // second at 4.
    game.advance(1);
    gm().PowerFullGyrix();
    EXPECT_EQ(game.store("PowerCount"), 5);
    EXPECT_EQ(game.store("specialFloor"), 2);
    EXPECT_GE(game.store("SpecialData1"), 1);
    ASSERT_EQ(powerUnits().size(), 2u);
    GameObject* first = powerUnits()[0];
    GameObject* second = powerUnits()[1];
    // The newest arrival has the view; the first show's end leaves it alone.
    EXPECT_FALSE(first->getComponent<GyrixData>()->powerCam->activeSelf());
    EXPECT_TRUE(second->getComponent<GyrixData>()->powerCam->activeSelf());
    // Now at 3.5 seconds: the first unit has settled, but the interface must stay hidden because
    // the second show is still running.
    game.advance(2.5);
    EXPECT_TRUE(second->getComponent<GyrixData>()->powerCam->activeSelf());
    EXPECT_FALSE(BoardGame::shown(gm().completeUi));
    EXPECT_TRUE(first->getComponent<Rigidbody>()->isKinematic());
    // At 4.5 seconds the second show has ended too. The interface returns, without the button,
    // since PowerCount is past the limit.
    game.advance(1);
    EXPECT_FALSE(second->getComponent<GyrixData>()->powerCam->activeSelf());
    EXPECT_TRUE(BoardGame::shown(gm().completeUi));
    EXPECT_FALSE(BoardGame::shown(gm().rareSpinBtn));

    // Paid late, a third reward changes nothing.
    gm().PowerFullGyrix();
    EXPECT_EQ(powerUnits().size(), 2u);
    EXPECT_EQ(game.store("PowerCount"), 5);
}

TEST_F(PowerUp, ALateGrantPastTheLimitDoesNothing) {
    game.pref("LevelNumber", 8);
    // Exactly at the limit. A refused grant must leave no trace: no unit, no change to the count
    // or the tile index, and no camera show that would hide the interface.
    game.pref("PowerCount", 4);
    game.pref("specialFloor", 1);
    game.start();
    gm().PowerFullGyrix();
    EXPECT_TRUE(powerUnits().empty());
    EXPECT_EQ(game.store("PowerCount"), 4);
    EXPECT_EQ(game.store("specialFloor"), 1);
    EXPECT_EQ(game.store("powerCam"), 0);
    EXPECT_EQ(game.store("SpecialData1"), 0);
    EXPECT_FALSE(BoardGame::shown(gm().rareSpinBtn));
    EXPECT_TRUE(BoardGame::shown(gm().completeUi));
}

TEST_F(PowerUp, TheRotationWrapsAndADamagedIndexStillNamesATile) {
    // Three special tiles take turns. A stored 2 uses the last one and wraps to 0; 7 becomes 7 % 3
    // = 1, with 2 next. For -1 the C++ remainder is -1, no valid index, so it has to be brought up
    // to tile 2, with 0 next.
    struct Case {
        int stored, tile, next;
    } cases[] = {{2, 2, 0}, {7, 1, 2}, {-1, 2, 0}};
    for (const Case& c : cases) {
        // Each row needs its own game, as the stored index is set before the start and moved on by
        // the grant.
        BoardGame g;
        g.pref("LevelNumber", 5);
        g.pref("specialFloor", c.stored);
        g.start();
        g.gm().PowerFullGyrix();
        EXPECT_GE(g.store("SpecialData" + std::to_string(c.tile)), 1) << c.stored;
        EXPECT_EQ(g.store("specialFloor"), c.next) << c.stored;
    }
}

TEST_F(PowerUp, TheOfferControlsOpenAndCloseThePanel) {
    game.pref("LevelNumber", 5);
    game.start();
    EXPECT_FALSE(BoardGame::shown(gm().powerFullSpinnerPanel));
    game.run("tap RareSpinBtn");
    EXPECT_TRUE(BoardGame::shown(gm().powerFullSpinnerPanel));
    game.run("tap ClosePower");
    EXPECT_FALSE(BoardGame::shown(gm().powerFullSpinnerPanel));
    // Without the hub the accept control asks for nothing and grants nothing.
    game.run("tap RareSpinBtn");
    // The panel was opened again just above so that this tap finds its control on screen.
    game.run("tap Offer");
    EXPECT_TRUE(powerUnits().empty());
    EXPECT_EQ(game.store("PowerCount"), 0);
}

// A power-up unit granted just before FIGHT: its show ends in the battle,
// and what comes back is what the battle allows, which is no buying at all;
// nor do the controls come back over the outcome panel.
TEST_F(PowerUp, AShowThatEndsInTheBattleBringsNoControlsBack) {
    game.pref("LevelNumber", 5);
    game.pref("Coins", 900000);
    game.start();
    gm().PowerFullGyrix();
    game.advance(1);
    game.run("call AttackManager.Aakramand");
    AttackManager& registry = *AttackManager::instance;
    ASSERT_TRUE(registry.isAttackStart);
    size_t fighters = registry.players.size();
    game.advance(2.5); // the show is over
    EXPECT_FALSE(gm().PowerCam->activeInHierarchy());
    for (const Ref<GameObject>& control :
         {gm().completeUi, gm().spawnBtn, gm().rewardBtn, gm().upgradeBtn, gm().rareSpinBtn})
        EXPECT_FALSE(control->activeInHierarchy()) << control->name;
    EXPECT_NE(game.script.runLine("tap spawnBtn"), "");
    EXPECT_EQ(game.store("Coins"), 900000);
    EXPECT_EQ(registry.players.size(), fighters);

    // A second grant's show ending after the outcome brings nothing back either.
    gm().PowerFullGyrix();
    gm().LevelComplete();
    game.advance(3.5);
    EXPECT_FALSE(gm().completeUi->activeInHierarchy());
    for (const Ref<GameObject>& control : gm().objectsToTurnOff)
        EXPECT_FALSE(control->activeInHierarchy()) << control->name;
}
