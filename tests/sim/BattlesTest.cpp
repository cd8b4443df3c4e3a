/*
 * Checks the battle simulator from its text input to its printed figures: board and level specs
 * are parsed, single battles are played to a win, a loss or a cut-off, and the results are tallied
 * and summarised. The battles run on the real game code, so their tests compare outcomes and
 * limits instead of exact payouts. The last two tests guard repeatability: the same seed must give
 * the same battle whether the scene is shared or built from files, and the same summary on one
 * thread or several.
 */
#include "sim/Battles.h"

#include "CaseName.h"
#include "scenes/MainScene.h"
#include "sim/SimGame.h"
#include "sim/SimReport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace gyrix {
namespace {

TEST(ParseBoard, ReadsCountsOfLevelsInOrder) {
    EXPECT_EQ(parseBoard("3x12"), (Board{12, 12, 12}));
    EXPECT_EQ(parseBoard("2x5,1x7"), (Board{5, 5, 7}));
}

struct BadSpec {
    const char* spec;
    // GoogleTest finds this friend through its argument and prints the case as, say, "spec 0x3"
    // instead of the bytes of a pointer.
    friend void PrintTo(const BadSpec& c, std::ostream* os) { *os << "spec " << c.spec; }
};

class ParseBoardRejects : public ::testing::TestWithParam<BadSpec> {};

TEST_P(ParseBoardRejects, NamesTheBoardInItsError) {
    try {
        parseBoard(GetParam().spec);
        // FAIL() records the failure and returns; it does not throw, so the catch below cannot
        // swallow it. An exception of another type escapes the catch, and GoogleTest reports it as
        // a failure.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().spec), std::string::npos) << e.what();
    }
}

// The count 2000000000 still fits a 32-bit int, so it must be refused for its size, before a board
// of two billion entries is built.
INSTANTIATE_TEST_SUITE_P(Specs, ParseBoardRejects,
                         ::testing::Values(BadSpec{""}, BadSpec{"15"}, BadSpec{"0x3"},
                                           BadSpec{"3x0"}, BadSpec{"3x"}, BadSpec{"ax3"},
                                           BadSpec{"3x4,"}, BadSpec{"-1x3"}, BadSpec{"3x4y"},
                                           BadSpec{"2000000000x3"}),
                         test::PrintedName());

TEST(ParseLevelRange, ReadsARangeOrOneLevel) {
    EXPECT_EQ(parseLevelRange("1-20"), std::make_pair(1, 20));
    // A single level becomes a range whose two ends are equal.
    EXPECT_EQ(parseLevelRange("7"), std::make_pair(7, 7));
    for (const char* bad : {"20-1", "0-3", "1-", "-3", "a-b", ""})
        EXPECT_THROW(parseLevelRange(bad), std::invalid_argument) << bad;
}

// The limit is in simulated seconds, not time on the clock. Setup fields not named here keep their
// defaults.
BattleResult battle(int level, const std::string& board, double limit = 120) {
    BattleSetup setup;
    setup.level = level;
    setup.board = parseBoard(board);
    setup.limitSeconds = limit;
    return playBattle(setup);
}

TEST(PlayBattle, AStrongBoardWinsAndIsPaid) {
    BattleResult r = battle(1, "15x5");
    EXPECT_EQ(r.outcome, BattleResult::Outcome::Won);
    EXPECT_GT(r.payout, 0);
    EXPECT_GT(r.frames, 0);
    EXPECT_EQ(r.unitsLost, 0);
}

TEST(PlayBattle, AWeakBoardLosesAllItsUnits) {
    BattleResult r = battle(20, "2x1");
    EXPECT_EQ(r.outcome, BattleResult::Outcome::Lost);
    EXPECT_EQ(r.unitsLost, 2);
}

TEST(PlayBattle, ABattlePastTheLimitIsCutOffUnpaid) {
    BattleResult r = battle(20, "15x3", 0.5);
    EXPECT_EQ(r.outcome, BattleResult::Outcome::TimedOut);
    // At 60 frames a second the cut falls near frame 30; the tolerance of 0.02 s is a little more
    // than one frame.
    EXPECT_NEAR(r.seconds(), 0.5, 0.02);
    EXPECT_EQ(r.payout, 0);
}

TEST(PlayBattle, RefusesABoardTheSceneCannotHold) {
    // Fifteen units are accepted in the tests above, so sixteen is the first count over the limit.
    // The second board is refused for its level, 26.
    EXPECT_THROW(battle(1, "16x1"), std::invalid_argument);
    EXPECT_THROW(battle(1, "1x26"), std::invalid_argument);
}

TEST(Summarize, CountsACutOffBattleAsNoWinAndLeavesItOutOfTheLength) {
    using O = BattleResult::Outcome;
    LevelTally t;
    t.level = 3;
    // The fields are outcome, frames, payout and units lost. At 60 frames a second the finished
    // battles last 4 s and 8 s, so the mean is 6 and the 95th percentile is the longer one, 8. The
    // cut-off battle's 120 s are left out there, but it still counts in the other means: 150 / 3 =
    // 50 paid and 4 / 3 units lost.
    for (BattleResult r : {BattleResult{O::Won, 240, 100, 0}, BattleResult{O::Lost, 480, 50, 3},
                           BattleResult{O::TimedOut, 7200, 0, 1}})
        t.add(r);
    LevelSummary s = summarize(t);
    EXPECT_EQ(s.runs, 3);
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.timeouts, 1);
    EXPECT_DOUBLE_EQ(s.meanSeconds, 6);
    EXPECT_DOUBLE_EQ(s.p95Seconds, 8);
    EXPECT_DOUBLE_EQ(s.meanPayout, 50);
    EXPECT_DOUBLE_EQ(s.meanUnitsLost, 4.0 / 3);
}

// The engines of a run copy the scene built once (and its navigation mesh)
// instead of building it from the files: the battles are the same.
TEST(SimScene, ABattleOnTheSharedSceneIsTheBattleBuiltFromTheFiles) {
    std::shared_ptr<const SimScene> scene = SimScene::read({});
    std::shared_ptr<const MainSceneFiles> files = scene->files();
    for (int level : {3, 9, 15})
        for (uint64_t seed : {1, 2}) {
            // One engine at a time: the game's singletons are those of the engine running.
            auto play = [&](BattleGame&& game) {
                game.prepare(level, parseBoard("2x4,3x2"));
                return game.fight(120);
            };
            BattleResult a = play(BattleGame(seed, *scene));
            BattleResult b = play(BattleGame(std::make_unique<SimGame>(seed, files)));
            EXPECT_EQ(a.outcome, b.outcome) << "level " << level << " seed " << seed;
            // An equal frame count is the strictest check here: battles that drift apart may still
            // share an outcome, but seldom their exact length.
            EXPECT_EQ(a.frames, b.frames) << "level " << level << " seed " << seed;
            EXPECT_EQ(a.payout, b.payout) << "level " << level << " seed " << seed;
            EXPECT_EQ(a.unitsLost, b.unitsLost) << "level " << level << " seed " << seed;
        }
}

// Every battle is its own engine with its own seed: the thread count and
// the order the battles finish in change nothing.
TEST(RunBattles, GiveTheSameFiguresOnOneThreadAndOnMany) {
    BattlesOptions o;
    o.firstLevel = 19;
    o.lastLevel = 20;
    o.runs = 6;
    o.board = parseBoard("15x3");
    o.threads = 1;
    std::string one = battlesJson(summarize(runBattles(o, nullptr))).dump();
    // Five threads cannot share the six runs evenly, so the battles finish out of order. Comparing
    // the JSON text makes even a difference in the last digit of a mean fail, so results must be
    // added up in a fixed order.
    o.threads = 5;
    EXPECT_EQ(battlesJson(summarize(runBattles(o, nullptr))).dump(), one);
}

} // namespace
} // namespace gyrix
