#include "BattleFixture.h"
#include "CaseName.h"
#include "engine/ui/Slider.h"

#include <climits>

using namespace gyrix;
using namespace gyrix::test;

namespace {

struct OutcomeCase {
    bool won;
    int amount;
    int powerBefore;
    std::string label;
    int levelAfter; // from level 3
    int powerAfter;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << (c.won ? "won " : "lost ") << c.amount << " with power " << c.powerBefore;
}

class LevelOutcome : public ::testing::TestWithParam<OutcomeCase> {};

} // namespace

// A decided level pays its coins either way; a win advances the level and
// clears the losing streak, a loss counts towards the power-up offer.
TEST_P(LevelOutcome, PaysShowsThePayoutAndKeepsTheRecords) {
    const OutcomeCase& c = GetParam();
    BattleField f;
    SettingsStore& store = f.engine.store();
    store.setInt("Coins", 1000);
    store.setInt("LevelNumber", 3);
    store.setInt("power", c.powerBefore);
    f.frames(1);
    f.gm->levelWinAmount = c.amount;
    c.won ? f.gm->LevelComplete() : f.gm->LevelFailed();

    EXPECT_EQ(f.won(), c.won);
    EXPECT_EQ(f.lost(), !c.won);
    EXPECT_EQ((c.won ? f.gm->lvlWinAmountTxt : f.gm->lvlFailAmountTxt)->text, c.label);
    EXPECT_EQ(store.getInt("Coins", 0), 1000 + c.amount);
    EXPECT_EQ(store.getInt("LevelNumber", 0), c.levelAfter);
    EXPECT_EQ(store.getInt("power", 0), c.powerAfter);
    EXPECT_TRUE(f.gm->audioSource->isPlaying()); // the win or loss sound
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LevelOutcome,
                         ::testing::Values(OutcomeCase{true, 75000, 2, "+75K", 4, 0},
                                           OutcomeCase{false, 75000, 2, "+75K", 3, 3},
                                           OutcomeCase{false, 1500, 0, "+1.5K", 3, 1},
                                           OutcomeCase{true, 500, 5, "+500", 4, 0}),
                         test::PrintedName());

// Stored counters at the top of the integer range stay there.
TEST(LevelOutcomeCounters, StopAtTheTopOfTheRange) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        BattleField f;
        SettingsStore& store = f.engine.store();
        store.setInt("Coins", INT_MAX);
        store.setInt("LevelNumber", INT_MAX);
        store.setInt("power", INT_MAX);
        f.frames(1);
        f.gm->levelWinAmount = 75000;
        won ? f.gm->LevelComplete() : f.gm->LevelFailed();
        EXPECT_EQ(store.getInt("Coins", 0), INT_MAX);
        EXPECT_EQ(store.getInt("LevelNumber", 0), INT_MAX);
        EXPECT_EQ(store.getInt("power", 0), won ? 0 : INT_MAX);
    }
}

// Only the first outcome of a level counts, whichever it is.
TEST(LevelOutcomeLatch, TheFirstOutcomeIsTheOnlyOne) {
    for (bool winFirst : {true, false}) {
        BattleField f;
        f.engine.store().setInt("LevelNumber", 2);
        f.frames(1);
        f.gm->levelWinAmount = 40000;
        winFirst ? f.gm->LevelComplete() : f.gm->LevelFailed();
        f.gm->LevelComplete();
        f.gm->LevelFailed();
        EXPECT_EQ(f.won(), winFirst);
        EXPECT_EQ(f.lost(), !winFirst);
        EXPECT_EQ(f.engine.store().getInt("Coins", 0), 40000);
        EXPECT_EQ(f.engine.store().getInt("LevelNumber", 0), winFirst ? 3 : 2);
        EXPECT_EQ(f.engine.store().getInt("power", 0), winFirst ? 0 : 1);
    }
}

// Leaving the panel: panels go, the loading screen comes, the interstitial is
// asked for 0.3 s later, and the game scene loads again half a second of real
// time later, whatever the time scale.
TEST(LevelLeave, HidesThePanelsRequestsTheAdAndReloadsTheScene) {
    BattleField f;
    f.frames(1);
    GameManager* before = f.gm;
    Ref<GameObject> loading = f.engine.createObject("Loading");
    loading->setActive(false);
    f.gm->loading = loading;
    f.gm->LevelComplete();
    int loads = 0;
    double loadedAt = 0; // real time
    f.engine.scenes().addLoadedListener(nullptr, [&](const SceneRecord&) {
        ++loads;
        loadedAt = f.engine.time().realtimeSinceStartup();
    });

    double leftAt = f.engine.time().realtimeSinceStartup();
    f.gm->NoThanksBtn();
    f.gm->NoThanksBtn(); // a second exit must not load twice
    EXPECT_FALSE(f.won() || f.lost());
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(f.gm->IsInvoking("ShowInterstitialAd"));
    f.advance(0.28f);
    EXPECT_TRUE(f.gm->IsInvoking("ShowInterstitialAd"));
    f.advance(0.04f);
    EXPECT_FALSE(f.gm->IsInvoking("ShowInterstitialAd")); // asked for; no hub, so nothing shown

    f.engine.time().setTimeScale(0); // the wait is in real time
    ASSERT_TRUE(f.runUntil([&] { return loads > 0; }, 1.0f));
    EXPECT_NEAR(loadedAt - leftAt, 0.5, 0.03);
    EXPECT_NE(GameManager::instance, before);
    EXPECT_NE(GameManager::instance, nullptr);
    f.frames(120);
    EXPECT_EQ(loads, 1);
}
