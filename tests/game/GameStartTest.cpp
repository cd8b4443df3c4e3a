/*
 * Starts the game on prepared stored values and checks what the first frames put on the board, in
 * the labels and back into the store. A test that needs stored values writes them with pref or
 * restoreWith before it calls start, because the first frame already acts on them. slotsWith
 * builds the expected board from pairs of tile index and unit level, so {7, 2} is a level 2 unit
 * on tile 7. The last test runs two games in turn on one database file to check that the board
 * outlives the first.
 */
#include "BoardFixture.h"
#include "engine/audio/Audio.h"
#include "engine/store/SqliteSettingsStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace gyrix;
using namespace gyrix::test;

namespace {

struct GameStart : ::testing::Test {
    BoardGame game;
    GameManager& gm() { return game.gm(); }
    // Adds each layout's activeSelf as 0 or 1, so a result of 1 means a single layout is active
    // without telling which.
    int activeLayouts() {
        int n = 0;
        for (auto& level : gm().levels)
            n += level->activeSelf();
        return n;
    }
};

} // namespace

TEST_F(GameStart, NewDeviceGetsTheStartingUnitsOnceAndTheFirstLevel) {
    game.start();
    EXPECT_EQ(game.store("FirstLevel"), 1);
    EXPECT_EQ(game.store("LevelNumber"), 1);
    auto starting = slotsWith({{6, 1}, {7, 1}, {8, 1}});
    EXPECT_EQ(game.units(), starting);
    EXPECT_EQ(game.board(), starting);
    // Counts the unit components themselves: a second unit stacked on an occupied tile could go
    // unnoticed in a comparison by tile, but not here.
    EXPECT_EQ(game.engine.findObjectsOfType<DragAndMerge>().size(), 3u);
    // A tile that holds a unit gives up its GroundTile tag: tiles 6, 7 and 8 must read Untagged,
    // the other twelve keep the tag.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(game.tag(i), starting[size_t(i)] ? "Untagged" : "GroundTile") << i;
    EXPECT_EQ(BoardGame::text(gm().coinsText), "0");
    EXPECT_EQ(BoardGame::text(gm().spawnPrice), "40K");
    EXPECT_EQ(BoardGame::text(gm().levelNumberTxt), "LEVEL: 1");
    EXPECT_EQ(BoardGame::text(gm().gyrixLvl), "Lvl.1");
    EXPECT_EQ(BoardGame::text(gm().gyrixLvl1), "Lvl.1");
    EXPECT_EQ(gm().spawnBtnImg->picture, "gyrix_1");
    EXPECT_TRUE(BoardGame::shown(gm().levels[0]));
    EXPECT_EQ(activeLayouts(), 1);
    EXPECT_FALSE(BoardGame::shown(gm().upgradeBtn));
    EXPECT_FALSE(BoardGame::shown(gm().powerFullSpinnerPanel));
    EXPECT_FALSE(BoardGame::shown(gm().rareSpinBtn));
    // Level 1 is odd: no countdown ever shows.
    for (int second = 0; second < 16; ++second) {
        // Sixteen steps of one second reach past 15.5 seconds, where the countdown of an even
        // level is over again.
        game.advance(1);
        EXPECT_FALSE(BoardGame::shown(gm().timerBg)) << second;
    }
    // A second look at the first frame's work: nothing placed twice meanwhile.
    EXPECT_EQ(game.engine.findObjectsOfType<DragAndMerge>().size(), 3u);
}

TEST_F(GameStart, StartingUnitsAppearOnceWhicheverFirstFrameRunsFirst) {
    std::ifstream file(sceneDirectory() / "main.json");
    // The last two arguments make the parser throw on malformed input and accept comments in the
    // file.
    nlohmann::json scene = nlohmann::json::parse(file, nullptr, true, true);
    auto& objects = scene["objects"];
    auto spawner = std::find_if(objects.begin(), objects.end(),
                                [](auto& o) { return o["name"] == "StartingUnits"; });
    ASSERT_NE(spawner, objects.end());
    // The copy has to be taken before erase, which destroys the element and invalidates the
    // iterator.
    nlohmann::json moved = *spawner;
    objects.erase(spawner);
    objects.insert(objects.begin(), moved); // its first frame now comes before the controller's
    // The builder holds scene by reference, so the JSON must stay alive and in its new order until
    // start loads it. A failed ASSERT_TRUE in here leaves only the lambda; the test body would go
    // on.
    game.engine.scenes().registerScene("spawner first", [&scene](SceneBuilder& b) {
        ASSERT_TRUE(buildSceneFromJson(b, scene, "main.json"));
    });
    game.start("spawner first");
    game.frames(2);
    EXPECT_EQ(game.units(), slotsWith({{6, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(game.engine.findObjectsOfType<DragAndMerge>().size(), 3u);
}

TEST_F(GameStart, EvenLevelCountsDownTheLastFourSecondsBeforeTheAd) {
    game.pref("LevelNumber", 2);
    game.start(); // the countdown starts on this first frame
    double started = game.engine.time().time();
    // Runs to a moment counted from the start rather than from the previous step, so rounding does
    // not add up. Adding 0.5 rounds to the nearest whole frame at 60 a second: going from 10.5 to
    // 11.5 gives 60.5, cut to 60 frames.
    auto at = [&](double seconds) {
        game.frames(long((started + seconds - game.engine.time().time()) * 60 + 0.5));
    };
    // Each sample lies in the middle of a second, well away from the moment the digits change. The
    // countdown is visible at 11.5 to 14.5 and gone at 15.5; the row at 40 checks that it does not
    // come back.
    struct Step {
        double second;
        bool shown;
        const char* digits;
    } steps[] = {{10.5, false, ""},  {11.5, true, "04"}, {12.5, true, "03"}, {13.5, true, "02"},
                 {14.5, true, "01"}, {15.5, false, ""},  {40, false, ""}};
    for (const Step& step : steps) {
        at(step.second);
        EXPECT_EQ(BoardGame::shown(gm().timerBg), step.shown) << step.second;
        if (step.shown) {
            EXPECT_EQ(BoardGame::text(gm().timer), step.digits) << step.second;
        }
    }
}

TEST_F(GameStart, StoredLevelsComeBackAndImpossibleOnesAreCleared) {
    // 26 and -3 are no level any template makes (a damaged store).
    game.restoreWith({{0, 26}, {1, -3}, {2, 7}, {3, 25}, {4, 0}});
    game.start();
    // 25 is the highest level that survives. Tiles 0 and 1 held impossible levels and tile 4 held
    // 0, an empty tile, so all three must end up free.
    auto kept = slotsWith({{2, 7}, {3, 25}});
    EXPECT_EQ(game.units(), kept);
    EXPECT_EQ(game.board(), kept);
    for (int tile : {0, 1, 4})
        EXPECT_EQ(game.tag(tile), "GroundTile") << tile;
    for (int tile : {2, 3})
        EXPECT_EQ(game.tag(tile), "Untagged") << tile;
    GameObject* seven = game.unitOn(2);
    ASSERT_NE(seven, nullptr);
    // The restored unit takes x and z from its tile, but its height is the fixed unitHeight, not
    // the tile's own y.
    glm::vec3 tile = gm().floor[2]->transform().position();
    EXPECT_FLOAT_EQ(seven->transform().position().x, tile.x);
    EXPECT_FLOAT_EQ(seven->transform().position().z, tile.z);
    EXPECT_FLOAT_EQ(seven->transform().position().y, GameManager::unitHeight);
}

TEST_F(GameStart, UnlockRecordDecidesTheUpgradeOfferAndItsLabels) {
    // The unit level is the same in each row and only the unlock record moves: 22 still offers the
    // upgrade, 23 withdraws it but keeps the labels filled in, and 24 leaves the labels untouched.
    struct Case {
        int unlocked;
        bool upgradeShown;
        const char* current;
        const char* next;
    } cases[] = {
        {22, true, "Lv.6", "Lv.7"},
        {23, false, "Lv.6", "Lv.7"},
        {24, false, "Lv.1", "Lv.2"}, // left as the scene has them
    };
    for (const Case& c : cases) {
        BoardGame g;
        g.pref("LevelNumber", 3);
        // The stored id is one below the level on display: 5 reads as Lvl.6, and the upgrade
        // labels name levels 6 and 7.
        g.pref("InstantiateId", 5);
        g.pref(std::string(GameManager::totalUnlockedId), c.unlocked);
        g.start();
        EXPECT_EQ(BoardGame::shown(g.gm().upgradeBtn), c.upgradeShown) << c.unlocked;
        EXPECT_EQ(BoardGame::text(g.gm().gyrixLvl), "Lvl.6") << c.unlocked;
        EXPECT_EQ(BoardGame::text(g.gm().gyrixcurLvl), c.current) << c.unlocked;
        EXPECT_EQ(BoardGame::text(g.gm().gyrixNxtLvl), c.next) << c.unlocked;
    }
}

TEST_F(GameStart, PowerUpOfferFromLevelFive) {
    // The button needs level 5 and a PowerCount below 4: a count of 3 still shows it, while a
    // count of 4 or level 4 hides it. The panel opens by itself in the first row only, at power 3;
    // with power 2 the button stands alone.
    struct Case {
        int level, power, powerCount;
        bool panel, button;
    } cases[] = {
        {5, 3, 0, true, true},   {5, 2, 0, false, true},  {9, 4, 3, false, true},
        {5, 3, 4, false, false}, {4, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        BoardGame g;
        g.pref("LevelNumber", c.level);
        g.pref("power", c.power);
        g.pref("PowerCount", c.powerCount);
        g.start();
        EXPECT_EQ(BoardGame::shown(g.gm().powerFullSpinnerPanel), c.panel)
            << c.level << "/" << c.power;
        EXPECT_EQ(BoardGame::shown(g.gm().rareSpinBtn), c.button) << c.level << "/" << c.power;
    }
}

TEST_F(GameStart, LevelsPastTheDesignedOnesDrawOneLayout) {
    game.pref("LevelNumber", 40);
    game.start();
    EXPECT_EQ(activeLayouts(), 1);
    EXPECT_TRUE(BoardGame::shown(gm().upgradeBtn));
    BoardGame seventh;
    seventh.pref("LevelNumber", 7);
    seventh.start();
    // Layouts are indexed from zero, so level 7 uses levels[6].
    EXPECT_TRUE(BoardGame::shown(seventh.gm().levels[6]));
}

TEST_F(GameStart, SettingsToggleAndSoundAndBattleClearing) {
    game.start();
    game.run("call GameManager.SettingsButton");
    EXPECT_TRUE(BoardGame::shown(gm().settings));
    EXPECT_EQ(game.store("Settings"), 1);
    game.run("call GameManager.SettingsButton");
    EXPECT_FALSE(BoardGame::shown(gm().settings));
    EXPECT_EQ(game.store("Settings"), 0);

    game.run("call GameManager.SoundOff");
    EXPECT_TRUE(Audio::of(game.engine).paused());
    game.run("call GameManager.SoundOn");
    EXPECT_FALSE(Audio::of(game.engine).paused());

    // Checked first, since the silence expected after TurnOffObjects would prove nothing if the
    // music had not been playing.
    EXPECT_TRUE(gm().bgMusic->isPlaying());
    game.run("call GameManager.TurnOffObjects");
    for (auto& object : gm().objectsToTurnOff)
        EXPECT_FALSE(object->activeSelf()) << object->name;
    EXPECT_FALSE(gm().bgMusic->isPlaying());
    EXPECT_FALSE(gm().bgMusic->loop);
    EXPECT_EQ(gm().bgMusic->volume, 0.0f);
}

TEST(GameRestart, TheBoardSurvivesOnTheSameStore) {
    // The process id keeps test processes running side by side out of each other's directory; the
    // removal below clears anything left under the same name.
    auto dir = std::filesystem::path(::testing::TempDir()) /
               ("gyrix-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner block destroys the first game before the second opens the same file, so the
        // second has nothing but the stored data to go by.
        BoardGame first(SqliteSettingsStore::open(dir / "settings.db"));
        first.start();
        first.run("drag tile:6 tile:7"); // merge: a level 2 on tile 7
        first.run("tap CloseUnlock");
        first.run("drag tile:8 tile:0"); // move
        first.frames(1);
        EXPECT_EQ(first.board(), slotsWith({{0, 1}, {7, 2}}));
    }
    {
        BoardGame second(SqliteSettingsStore::open(dir / "settings.db"));
        second.start();
        // The merge and the move must come back as they were. Treating the store as a new device
        // would put level 1 units on tiles 6, 7 and 8 again.
        EXPECT_EQ(second.units(), slotsWith({{0, 1}, {7, 2}}));
        EXPECT_EQ(second.board(), slotsWith({{0, 1}, {7, 2}}));
        EXPECT_EQ(second.tag(6), "GroundTile");
        EXPECT_EQ(second.tag(7), "Untagged");
        EXPECT_EQ(second.engine.findObjectsOfType<DragAndMerge>().size(), 2u);
    }
    std::filesystem::remove_all(dir);
}
