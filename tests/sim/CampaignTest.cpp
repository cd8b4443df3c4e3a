#include "sim/Campaign.h"

#include "sim/Battles.h"
#include "sim/SimReport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace gyrix {
namespace {

TEST(BoardStrength, CountsAUnitAsTheLevelOnesMergedIntoIt) {
    EXPECT_EQ(boardStrength({}), 0);
    EXPECT_EQ(boardStrength({0, 1, 0}), 1);
    EXPECT_EQ(boardStrength({1, 1, 2}), 4);
    EXPECT_EQ(boardStrength({5, 3}), 20);
}

TEST(ParsePolicy, KnowsTheTwoPolicies) {
    EXPECT_EQ(parsePolicy("coins"), Policy::Coins);
    EXPECT_EQ(parsePolicy("videos"), Policy::Videos);
    EXPECT_THROW(parsePolicy("greedy"), std::invalid_argument);
}

CampaignOptions options(Policy policy, int levels) {
    CampaignOptions o;
    o.policy = policy;
    o.levels = levels;
    return o;
}

// A player climbs one level per win, replays a lost level, and stops once the
// last level is won.
TEST(PlayCampaign, ClimbsALevelPerWinFromANewDevice) {
    for (Policy policy : {Policy::Coins, Policy::Videos}) {
        std::vector<Attempt> attempts = playCampaign(options(policy, 4), 3);
        ASSERT_FALSE(attempts.empty());
        EXPECT_EQ(attempts.front().level, 1);
        EXPECT_EQ(attempts.front().coins, 0);
        for (size_t i = 1; i < attempts.size(); ++i)
            EXPECT_EQ(attempts[i].level, attempts[i - 1].level + (attempts[i - 1].won ? 1 : 0))
                << policyName(policy) << " attempt " << i;
        EXPECT_TRUE(attempts.back().won);
        EXPECT_EQ(attempts.back().level, 4);
        EXPECT_GT(attempts.back().strength, attempts.front().strength);
    }
}

// Video rewards make a stronger board than coins alone by the second level.
TEST(PlayCampaign, VideosBuildAStrongerBoardThanCoins) {
    std::vector<Attempt> coins = playCampaign(options(Policy::Coins, 2), 1);
    std::vector<Attempt> videos = playCampaign(options(Policy::Videos, 2), 1);
    EXPECT_GT(videos.back().strength, coins.back().strength);
}

TEST(RunCampaign, GivesTheSameFiguresOnOneThreadAndOnMany) {
    CampaignOptions o = options(Policy::Coins, 4);
    o.players = 4;
    o.threads = 1;
    std::string one = campaignJson(summarize(runCampaign(o, nullptr))).dump();
    o.threads = 4;
    EXPECT_EQ(campaignJson(summarize(runCampaign(o, nullptr))).dump(), one);
}

// Players whose battles run out before the last level count as stuck where
// they stood.
TEST(RunCampaign, CountsPlayersStuckWhereTheirAttemptsRanOut) {
    CampaignOptions o = options(Policy::Coins, 30);
    o.players = 2;
    o.attempts = 2;
    std::vector<CampaignLevel> levels = summarize(runCampaign(o, nullptr));
    int stuck = 0, attempts = 0;
    for (const CampaignLevel& l : levels)
        stuck += l.stuck, attempts += l.attempts;
    EXPECT_EQ(stuck, 2);
    EXPECT_EQ(attempts, 4);
}

} // namespace
} // namespace gyrix

namespace gyrix {
namespace {

// The board of a level is the median-strength one of those the players
// brought to their first battle there.
TEST(PlayerBoards, PicksTheMedianArrivalBoardOfEachLevel) {
    CampaignOptions o = options(Policy::Coins, 3);
    o.players = 3;
    std::map<int, std::vector<int>> boards = playerBoards(o, nullptr);
    ASSERT_TRUE(boards.count(3));
    for (int level : {1, 2, 3}) {
        std::vector<int> strengths;
        for (uint64_t seed : {1, 2, 3})
            for (const Attempt& a : playCampaign(o, seed))
                if (a.level == level) {
                    strengths.push_back(a.strength);
                    break;
                }
        std::sort(strengths.begin(), strengths.end());
        EXPECT_EQ(boardStrength(boards[level]), strengths[1]) << "level " << level;
    }
}

TEST(RunBattles, RefusesALevelWithoutABoard) {
    BattlesOptions o;
    o.firstLevel = 1;
    o.lastLevel = 2;
    o.runs = 1;
    o.boardOfLevel = {{1, {3, 3}}};
    EXPECT_THROW(runBattles(o, nullptr), std::invalid_argument);
    o.boardOfLevel[2] = {3, 3};
    EXPECT_EQ(runBattles(o, nullptr).levels.size(), 2u);
}

} // namespace
} // namespace gyrix
