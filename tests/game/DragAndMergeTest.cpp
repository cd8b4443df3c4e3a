/*
 * Tests what dragging a unit does to the board: merging, changing places, moving to a free tile or
 * going back. Each game gets its saved slots before it starts, so the units are already standing
 * when the drag begins. Whole drags go through the control script, while Finger splits a drag into
 * press, moves and release so that the highlight can be checked in between. Results are compared
 * in both the saved slots and the units in the scene, which have to agree, and also in tile tags,
 * materials and positions.
 */
#include "BoardFixture.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Camera.h"
#include "engine/visuals/MeshRenderer.h"
#include "game/NewGyrixUnlocked.h"

using namespace gyrix;
using namespace gyrix::test;

namespace {

// A finger on the screen of a board game, moving over world points at the
// height units stand at (the camera looks straight down on the board).
struct Finger {
    // Held by reference, so the game must outlive the finger.
    BoardGame& game;
    glm::vec2 over(const glm::vec3& world) {
        // The y of the given point is dropped: tiles and scenery are aimed at as if they lay at
        // unit height, the height at which a dragged unit is seen.
        glm::vec3 p = Camera::main(game.engine)
                          ->WorldToScreenPoint({world.x, GameManager::unitHeight, world.z});
        return {p.x, p.y};
    }
    glm::vec3 tile(int i) { return game.gm().floor[size_t(i)]->transform().position(); }
    void down(const glm::vec3& at) {
        // The touch is only handed in here; the frame that follows lets the game react to it.
        // Moves and the release work the same way.
        TouchInput::of(game.engine).pointerDown(over(at));
        game.frames(1);
    }
    void moveTo(const glm::vec3& at) {
        TouchInput::of(game.engine).pointerMove(over(at));
        game.frames(2);
    }
    void up(const glm::vec3& at) {
        TouchInput::of(game.engine).pointerUp(over(at));
        game.frames(1);
    }
};

std::string materialOf(GameObject& tile) {
    return tile.getComponent<MeshRenderer>()->material;
}

// The tile drawn highlighted, -1 for none; the others must look normal.
int highlighted(BoardGame& game) {
    // If two tiles are highlighted the test fails here, but the scan goes on and returns the later
    // one.
    int found = -1;
    for (size_t i = 0; i < game.gm().floor.size(); ++i) {
        std::string m = materialOf(*game.gm().floor[i]);
        if (m == game.gm().selectedGroundMat) {
            EXPECT_EQ(found, -1) << "two tiles highlighted";
            found = int(i);
        } else {
            EXPECT_EQ(m, game.gm().groundMat) << "tile " << i;
        }
    }
    return found;
}

// The unit is found by the tile it records as its own, then its position is measured, so a unit
// that was reassigned but not moved fails. A missing unit ends only this helper; the calling test
// goes on.
void expectStandsOn(BoardGame& game, int tile) {
    GameObject* unit = game.unitOn(tile);
    ASSERT_NE(unit, nullptr) << "tile " << tile;
    glm::vec3 at = game.gm().floor[size_t(tile)]->transform().position();
    glm::vec3 p = unit->transform().position();
    EXPECT_NEAR(p.x, at.x, 1e-4);
    EXPECT_NEAR(p.y, at.y + DragAndMerge::standHeight, 1e-4);
    EXPECT_NEAR(p.z, at.z, 1e-4);
}

} // namespace

// The stored unlock value is the level of the two merged units, not of the new one: merging two 3s
// raises it from 0 to 3 and opens the panel. With 5 already stored, the same merge leaves the
// value alone and opens nothing.
TEST(DragAndMerge, DroppingALevelThreeOnALevelThreeMakesALevelFour) {
    struct Case {
        int unlockedBefore;
        int unlockedAfter;
        bool panel;
    } cases[] = {{0, 3, true}, {5, 5, false}};
    for (const Case& c : cases) {
        BoardGame game;
        // The level 6 on tile 2 takes no part in the merge and must come through unchanged.
        game.restoreWith({{0, 3}, {1, 3}, {2, 6}});
        game.pref(std::string(GameManager::totalUnlockedId), c.unlockedBefore);
        game.start();
        game.run("drag tile:0 tile:1");
        game.frames(1);
        auto after = slotsWith({{1, 4}, {2, 6}});
        EXPECT_EQ(game.units(), after) << c.unlockedBefore;
        EXPECT_EQ(game.board(), after) << c.unlockedBefore;
        // A tile left empty carries the tag "GroundTile", an occupied one "Untagged".
        EXPECT_EQ(game.tag(0), "GroundTile");
        EXPECT_EQ(game.tag(1), "Untagged");
        expectStandsOn(game, 1);
        EXPECT_EQ(game.store(std::string(GameManager::totalUnlockedId)), c.unlockedAfter);
        EXPECT_EQ(BoardGame::shown(game.gm().getGyrixPanel), c.panel);
        EXPECT_EQ(AttackManager::instance->players.size(), 2u); // the new unit and the level 6
        if (c.panel) {
            auto* panel = game.gm().getGyrixPanel->getComponent<NewGyrixUnlocked>();
            EXPECT_EQ(panel->old1->picture, "gyrix_3");
            EXPECT_EQ(panel->old2->picture, "gyrix_3");
            EXPECT_EQ(panel->new1->picture, "gyrix_4");
            game.run("tap CloseUnlock");
            EXPECT_FALSE(BoardGame::shown(game.gm().getGyrixPanel));
        }
    }
}

// The unlock panel holds the board while it is open; once closed, a second
// unlock opens it again on the second pair.
TEST(DragAndMerge, TheOpenUnlockPanelHoldsTheBoardAndTheNextShowsTheLatestPair) {
    BoardGame game;
    // The first merge turns tile 13 into a level 4, which then matches the 4 waiting on tile 14.
    // That gives a second unlock from the same board.
    game.restoreWith({{12, 3}, {13, 3}, {14, 4}});
    game.start();
    game.run("drag tile:12 tile:13");
    ASSERT_TRUE(BoardGame::shown(game.gm().getGyrixPanel));
    // Goes to the script directly because game.run() would fail the test on the error text that is
    // expected here.
    EXPECT_EQ(game.script.runLine("drag tile:13 tile:14"),
              "drag: 'tile:13' is behind the open 'GetGyrixPanel', which holds every touch");
    // The refused drag must leave the result of the first merge as it was.
    ASSERT_EQ(game.board(), slotsWith({{13, 4}, {14, 4}}));
    game.run("tap CloseUnlock");
    game.run("drag tile:13 tile:14");
    game.frames(1);
    ASSERT_EQ(game.board(), slotsWith({{14, 5}}));
    ASSERT_TRUE(BoardGame::shown(game.gm().getGyrixPanel));
    auto* panel = game.gm().getGyrixPanel->getComponent<NewGyrixUnlocked>();
    EXPECT_EQ(panel->old1->picture, "gyrix_4");
    EXPECT_EQ(panel->old2->picture, "gyrix_4");
    EXPECT_EQ(panel->new1->picture, "gyrix_5");
}

TEST(DragAndMerge, DifferentLevelsAndTwoTopLevelsChangePlaces) {
    struct Case {
        // 2 and 5 differ, so they cannot merge; 25 and 25 are equal but have no level above them.
        int dragged, other;
    } cases[] = {{2, 5}, {25, 25}};
    for (const Case& c : cases) {
        BoardGame game;
        game.restoreWith({{0, c.dragged}, {1, c.other}});
        game.start();
        game.run("drag tile:0 tile:1");
        // For 2 on 5 this expects 5 on tile 0 and 2 on tile 1. For the two 25s the slots look the
        // same before and after, so that case shows that neither unit was lost or merged and that
        // both stand properly on a tile.
        auto after = slotsWith({{0, c.other}, {1, c.dragged}});
        EXPECT_EQ(game.units(), after) << c.dragged << " on " << c.other;
        EXPECT_EQ(game.board(), after) << c.dragged << " on " << c.other;
        EXPECT_EQ(game.tag(0), "Untagged");
        EXPECT_EQ(game.tag(1), "Untagged");
        expectStandsOn(game, 0);
        expectStandsOn(game, 1);
        EXPECT_EQ(highlighted(game), -1);
    }
}

TEST(DragAndMerge, LettingGoLandsOnTheLastTileChosen) {
    struct Case {
        const char* path;
        // The finger visits these in order and is released over the last one.
        std::vector<std::string> over; // "tileN", "nothing" or "rock"
        int highlightedBeforeRelease;
        int landsOn;
    } cases[] = {
        {"own tile", {"tile0"}, 0, 0},
        {"free tile", {"tile2", "tile4"}, 4, 4},
        {"off the board", {"tile4", "nothing"}, -1, 0},
        // Scenery is neither a tile nor a unit: the choice made before it stays.
        {"over scenery", {"tile4", "rock"}, 4, 4},
    };
    for (const Case& c : cases) {
        BoardGame game;
        game.restoreWith({{0, 3}});
        game.start();
        glm::vec3 rockAt{-3.9f, -124.25f, -5.2f};
        GameObject& rock = game.engine.createObject("Rock");
        rock.transform().setPosition(rockAt);
        // The collider gives the finger something to hit that is neither tile nor unit. The
        // "nothing" point mirrors the rock's x and has no such box.
        rock.addComponent<BoxCollider>().size = {0.8f, 0.5f, 0.8f};
        Finger finger{game};
        auto point = [&](const std::string& where) {
            if (where == "rock") return rockAt;
            if (where == "nothing") return glm::vec3{3.9f, -124.25f, -5.2f};
            // Skips the four letters of "tile", so "tile4" becomes 4.
            return finger.tile(std::stoi(where.substr(4)));
        };
        finger.down(finger.tile(0));
        for (auto& where : c.over)
            finger.moveTo(point(where));
        // Has to be read before the release, which clears the highlight in every case. Off the
        // board it is already -1, and the unit then goes back to tile 0; over the rock tile 4
        // stays lit, and the unit lands there.
        EXPECT_EQ(highlighted(game), c.highlightedBeforeRelease) << c.path;
        finger.up(point(c.over.back()));
        EXPECT_EQ(game.board(), slotsWith({{c.landsOn, 3}})) << c.path;
        EXPECT_EQ(game.units(), slotsWith({{c.landsOn, 3}})) << c.path;
        // Checks all 15 tiles, so a tile passed on the way, such as tile 2 in the "free tile"
        // case, must not stay marked as occupied.
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(game.tag(i), i == c.landsOn ? "Untagged" : "GroundTile")
                << c.path << " " << i;
        expectStandsOn(game, c.landsOn);
        EXPECT_EQ(highlighted(game), -1) << c.path;
    }
}
