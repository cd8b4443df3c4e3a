/*
 * Plays the coin shop, the video rewards and the level upgrade through a scripted board game, then
 * checks the store, the labels and the units on the tiles. A test writes its stored values before
 * start(), because the scene takes its opening state from them. It then taps buttons or calls
 * GameManager methods by name, and runs a frame where a reward has to reach the board. Coins and
 * slots come from the store while units() reads the live objects, so the two views check one
 * another.
 */
#include "BoardFixture.h"

using namespace gyrix;
using namespace gyrix::test;

namespace {

std::vector<std::pair<int, int>> fullBoard(int level) {
    std::vector<std::pair<int, int>> slots;
    for (int i = 0; i < 15; ++i)
        slots.emplace_back(i, level);
    return slots;
}

} // namespace

TEST(Buying, PriceRisesThirtyPercentPerPurchaseOntoTheLowestFreeTiles) {
    BoardGame game;
    game.pref("Coins", 1000000);
    game.start(); // starting units on tiles 6, 7 and 8
    int coins = 1000000;
    // A price grows by 30 for each whole hundred in it: 67600 holds 676 hundreds, so it rises by
    // 20280 to 87880. The seven sum to 703180, leaving 296820 coins, which still covers the next
    // price of 250900.
    int paid[] = {40000, 52000, 67600, 87880, 114220, 148480, 193000};
    int tiles[] = {0, 1, 2, 3, 4, 5, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(game.gm().spawnValue, paid[i]);
        game.run("tap spawnBtn");
        coins -= paid[i];
        EXPECT_EQ(game.store("Coins"), coins) << i;
        EXPECT_EQ(game.units()[size_t(tiles[i])], 1) << i;
        EXPECT_EQ(game.store("FloorData" + std::to_string(tiles[i])), 1) << i;
    }
    EXPECT_EQ(game.gm().spawnValue, 250900);
    EXPECT_EQ(BoardGame::text(game.gm().spawnPrice), "250.9K");
}

TEST(Buying, OneHundredThousandCoinsBuyTwoThenTheVideoButtonTakesOver) {
    BoardGame game;
    game.pref("Coins", 100000);
    game.start();
    game.run("tap spawnBtn");
    EXPECT_EQ(game.store("Coins"), 60000);
    EXPECT_EQ(BoardGame::text(game.gm().coinsText), "60K");
    EXPECT_EQ(BoardGame::text(game.gm().spawnPrice), "52K");
    game.run("tap spawnBtn");
    EXPECT_EQ(game.store("Coins"), 8000);
    EXPECT_EQ(BoardGame::text(game.gm().coinsText), "8K");
    EXPECT_EQ(BoardGame::text(game.gm().spawnPrice), "52K"); // the price just paid
    EXPECT_FALSE(BoardGame::shown(game.gm().spawnBtn));
    EXPECT_TRUE(BoardGame::shown(game.gm().rewardBtn));
    // Calls the purchase directly, past the button that is now hidden: 8000 coins are under the
    // 67600 asked, so no unit may appear.
    game.run("call GameManager.NewInstantiate"); // too few coins and nothing owed
    EXPECT_EQ(game.units(), slotsWith({{0, 1}, {1, 1}, {6, 1}, {7, 1}, {8, 1}}));

    // The video's reward: one unit for free on the first free tile.
    game.run("call GameManager.IncreseNew");
    game.frames(1);
    EXPECT_EQ(game.units(), slotsWith({{0, 1}, {1, 1}, {2, 1}, {6, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(game.store("Coins"), 8000);
    // The free unit leaves the price alone: 52000 plus 520 times 30 is 67600, set by the second
    // purchase.
    EXPECT_EQ(game.gm().spawnValue, 67600);
    EXPECT_FALSE(game.gm().isRewarded);
    EXPECT_FALSE(BoardGame::shown(game.gm().spawnBtn));
    EXPECT_TRUE(BoardGame::shown(game.gm().rewardBtn));
}

TEST(Buying, TheShopSellsTheLevelOnSale) {
    struct Case {
        // saleIndex counts from zero, so index 2 sells level 3, and 40 is held to index 24, which
        // sells level 25.
        int saleIndex, levelBought;
        const char* label;
    } cases[] = {{2, 3, "Lvl.3"}, {24, 25, "Lvl.25"}, {40, 25, "Lvl.25"}}; // 40: a damaged store
    for (const Case& c : cases) {
        BoardGame game;
        // Exactly the opening price, enough for one unit; it lands on tile 0, the lowest one free
        // beside the starting units.
        game.pref("Coins", 40000);
        game.pref("InstantiateId", c.saleIndex);
        game.start();
        EXPECT_EQ(BoardGame::text(game.gm().gyrixLvl), c.label);
        game.run("tap spawnBtn");
        EXPECT_EQ(game.units()[0], c.levelBought) << c.saleIndex;
    }
}

TEST(Buying, AFullBoardTakesNoCoinsAndTheOwedUnitWaitsForAFreeTile) {
    BoardGame game;
    game.restoreWith(fullBoard(1));
    game.pref("Coins", 100000);
    game.start();
    game.run("tap spawnBtn");
    EXPECT_EQ(game.store("Coins"), 100000);
    EXPECT_EQ(game.gm().spawnValue, 40000);
    EXPECT_EQ(BoardGame::text(game.gm().spawnPrice), "40K");
    EXPECT_TRUE(BoardGame::shown(game.gm().spawnBtn));

    // With no coins left, a unit that appears later can only be the owed one, not a purchase.
    game.pref("Coins", 0);
    game.run("call GameManager.IncreseNew"); // a video watched with the board full
    game.frames(3);
    EXPECT_TRUE(game.gm().isRewarded);
    EXPECT_EQ(game.units(), slotsWith(fullBoard(1)));

    game.run("drag tile:3 tile:4"); // a merge frees tile 3
    game.frames(1);
    EXPECT_FALSE(game.gm().isRewarded);
    // Tile 4 holds the merged level 2, and the owed level 1 unit has already refilled tile 3, so
    // the board is full again.
    auto after = fullBoard(1);
    after[4].second = 2;
    EXPECT_EQ(game.units(), slotsWith(after));
    EXPECT_EQ(game.board(), slotsWith(after));
    EXPECT_EQ(game.tag(3), "Untagged");
}

TEST(Upgrade, LiftsEveryUnitOfTheOldSaleLevelAndIsOfferedOncePerLevel) {
    BoardGame game;
    game.restoreWith({{0, 3}, {1, 3}, {2, 2}, {3, 5}, {9, 3}});
    game.pref("LevelNumber", 2);
    game.pref("InstantiateId", 2);
    game.start();
    EXPECT_TRUE(BoardGame::shown(game.gm().upgradeBtn));
    EXPECT_EQ(BoardGame::text(game.gm().gyrixcurLvl), "Lv.3");
    EXPECT_EQ(BoardGame::text(game.gm().gyrixNxtLvl), "Lv.4");
    game.run("call GameManager.IncreseId"); // the video's reward
    game.frames(1);
    // Sale index 2 means level 3, so the units on tiles 0, 1 and 9 become level 4, while levels 2
    // and 5 stay as they are.
    auto lifted = slotsWith({{0, 4}, {1, 4}, {2, 2}, {3, 5}, {9, 4}});
    EXPECT_EQ(game.units(), lifted);
    EXPECT_EQ(game.board(), lifted);
    EXPECT_EQ(game.store("InstantiateId"), 3);
    EXPECT_FALSE(BoardGame::shown(game.gm().upgradeBtn));
    EXPECT_EQ(BoardGame::text(game.gm().gyrixLvl), "Lvl.4");
    EXPECT_EQ(BoardGame::text(game.gm().gyrixNxtLvl), "Lv.5");
    EXPECT_EQ(game.gm().spawnBtnImg->picture, "gyrix_4");
    EXPECT_EQ(game.gm().spawnBtnImg1->picture, "gyrix_4");
    EXPECT_EQ(AttackManager::instance->players.size(), 5u);
}

TEST(Upgrade, StopsAtTheTopLevel) {
    BoardGame game;
    game.pref("LevelNumber", 3);
    game.pref("InstantiateId", 24);
    game.start();
    EXPECT_FALSE(BoardGame::shown(game.gm().upgradeBtn)); // nothing above level 25
    EXPECT_EQ(BoardGame::text(game.gm().gyrixcurLvl), "Lv.25");
    EXPECT_EQ(BoardGame::text(game.gm().gyrixNxtLvl), "Lv.25");
    EXPECT_EQ(game.gm().spawnBtnImg->picture, "gyrix_25");
    // The index stays at 24 even when the upgrade is called past its hidden button.
    game.run("call GameManager.IncreseId");
    EXPECT_EQ(game.store("InstantiateId"), 24);
    EXPECT_EQ(BoardGame::text(game.gm().gyrixLvl), "Lvl.25");
}

TEST(Buying, WithoutTheHubTheVideoButtonsDoNothing) {
    BoardGame game;
    game.pref("LevelNumber", 2);
    game.start();
    // Taken after start(), because a first start writes to the store itself.
    auto before = game.engine.store().all();
    game.run("call GameManager.IncreaseSIntiate");
    game.run("call GameManager.IncreaseSpawnId");
    game.frames(5);
    EXPECT_EQ(game.engine.store().all(), before);
    EXPECT_FALSE(game.gm().isRewarded);
    EXPECT_TRUE(BoardGame::shown(game.gm().upgradeBtn));
}
