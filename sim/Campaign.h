#pragma once

#include "sim/Parallel.h"
#include "sim/Stats.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gyrix {

class SimScene;

// How a simulated player plays a level before the fight.
//   "coins":  buy units while the coins allow, merge every pair of equal
//             units (lowest levels first; the top level merges no further),
//             buy again on the tiles merging freed, then fight. It closes
//             the power-up offer and leaves the outcome panel without the
//             multiplier.
//   "videos": the same, and it takes the video rewards on offer, each
//             watched to the end: the power-up unit and the unit-level
//             upgrade whenever offered; once the coins are spent, a unit for
//             a video on every free tile (then it merges once more and buys
//             with coins on the freed tiles); and the multiplier on every
//             outcome panel. One round of video units per level: the game
//             would give one for every press, without end.
enum class Policy { Coins, Videos };
Policy parsePolicy(const std::string& name); // throws on an unknown name
const char* policyName(Policy policy);

struct CampaignOptions {
    int players = 100;
    int levels = 30;  // a player is done once level `levels` is won
    int attempts = 0; // battles a player may fight in all; 0: four per level
    Policy policy = Policy::Coins;
    int threads = 0; // 0: every core
    double limitSeconds = 120;
    std::filesystem::path sceneDir;
    Shard shard; // the players to play
};

// One battle of one player: the level it was fought at and the player's state
// as the fight started.
struct Attempt {
    int level = 0;
    bool won = false;
    bool timedOut = false;
    bool offerOpen = false; // the loss streak had opened the power-up offer
    int coins = 0;          // before the level's shopping
    int strength = 0;       // board strength as the fight starts, see boardStrength
    int topUnit = 0;        // highest unit level on the board
    std::vector<int> board; // level id per board tile as the fight starts
};

// Board strength in level-1 units: a level-k unit counts 2^(k-1), the units
// merged into it.
int boardStrength(const std::vector<int>& board);

// Every battle of one simulated player (seed `seed`) from a new device, in
// the scene given (null: read from options.sceneDir).
std::vector<Attempt> playCampaign(const CampaignOptions& options, uint64_t seed,
                                  std::shared_ptr<const SimScene> scene = nullptr);

// One level's battles of all players, counted in whole numbers, so that
// tallies of threads or shards add up exactly.
struct CampaignLevelTally {
    int level = 0;
    int64_t players = 0, attempts = 0, wins = 0, timeouts = 0, offers = 0, stuck = 0;
    int64_t coins = 0;             // on arrival, summed over the players
    int64_t strength = 0, top = 0; // summed over the attempts
    void add(const CampaignLevelTally& other);
    nlohmann::json toJson() const;
    static CampaignLevelTally fromJson(const nlohmann::json& json); // throws on a damaged one
};

struct CampaignTally {
    std::map<int, CampaignLevelTally> levels;
    void add(const CampaignTally& other);
    // One player's battles; `lastLevel` is the level whose win ends the campaign.
    void add(const std::vector<Attempt>& attempts, int lastLevel);
    nlohmann::json toJson() const;
    static CampaignTally fromJson(const nlohmann::json& json); // throws on a damaged one
};

struct CampaignLevel {
    int level = 0;
    int64_t players = 0;  // players who reached it
    int64_t attempts = 0; // battles fought at it
    int64_t wins = 0;
    int64_t timeouts = 0;
    Interval winRate;        // Wilson 95 % of wins over attempts
    double meanCoins = 0;    // on arrival (the first attempt of each player)
    double meanStrength = 0; // over the attempts
    double meanTopUnit = 0;
    int64_t offers = 0; // players for whom the power-up offer opened at this level
    int64_t stuck = 0;  // players whose attempts ran out at this level
    double rate() const { return attempts ? double(wins) / double(attempts) : 0; }
};

// The board a player would have at each level the players reached: of the
// boards they brought to their first battle there, the one of median
// strength (ties by the board itself, so the choice is reproducible).
std::map<int, std::vector<int>> playerBoards(const CampaignOptions& options,
                                             std::ostream* progress);

// The shard's players spread over the threads; the same numbers whatever the
// thread count. Memory does not grow with the players.
CampaignTally runCampaign(const CampaignOptions& options, std::ostream* progress);
std::vector<CampaignLevel> summarize(const CampaignTally& tally);

} // namespace gyrix
