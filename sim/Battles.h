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
#include <utility>
#include <vector>

namespace gyrix {

class SimGame;
class SimScene;

// A player board: the level id of the unit on each board tile, from tile 0.
using Board = std::vector<int>;

// Reads a board such as "15x12" (fifteen level-12 units) or "3x5,2x7"
// (three level-5 units, then two level-7 ones). Throws with what is wrong.
Board parseBoard(const std::string& spec);

// The board as parseBoard reads it, empty tiles left out: "3x5,2x7".
std::string boardText(const Board& board);

// The highest level a run may ask for: the game plays a level past its
// layouts on one of them, but its level number must still be able to rise.
constexpr int kMostLevel = 10000;

// Reads a level range "A-B" (or one level "A"), 1 <= A <= B <= kMostLevel.
std::pair<int, int> parseLevelRange(const std::string& text);

// Reads a battle's cut-off in game seconds: a number above 0, at most a day.
double parseLimit(const std::string& text);

struct BattleSetup {
    int level = 1;
    Board board;
    uint64_t seed = 1;
    double limitSeconds = 120;             // game time; a longer battle is cut off and counted
    std::shared_ptr<const SimScene> scene; // null: read from sceneDirectory()
};

struct BattleResult {
    enum class Outcome { Won, Lost, TimedOut };
    Outcome outcome = Outcome::TimedOut;
    long frames = 0;   // from the fight's start to its outcome
    int payout = 0;    // coins the level paid
    int unitsLost = 0; // player units gone by the end
    double seconds() const;
};

// One battle in an engine of its own: made ready (the board on a new device
// at the level), then fought.
class BattleGame {
public:
    BattleGame(uint64_t seed, const SimScene& scene);
    explicit BattleGame(std::unique_ptr<SimGame> game); // an engine made otherwise
    ~BattleGame();
    // Throws when the board does not fit the scene.
    void prepare(int level, const Board& board);
    // To the end, or to the limit.
    BattleResult fight(double limitSeconds);

private:
    std::unique_ptr<SimGame> game_;
    int level_ = 0, fielded_ = 0, coins_ = 0;
};

// One battle in an engine of its own, fought to the end. Throws when the
// board does not fit the scene.
BattleResult playBattle(const BattleSetup& setup);

// The battles of one level, counted: what the figures of a level come from,
// in whole numbers, so that tallies of threads or shards add up exactly.
struct LevelTally {
    int level = 0;
    Board board;
    int64_t runs = 0, wins = 0, timeouts = 0;
    Tally frames; // of the decided battles
    int64_t payout = 0, unitsLost = 0;
    void add(const BattleResult& result);
    void add(const LevelTally& other); // of the same level and board
    nlohmann::json toJson() const;
    static LevelTally fromJson(const nlohmann::json& json); // throws on a damaged one
};

struct LevelSummary {
    int level = 0;
    std::string board; // boardText of the board it was fought with
    int64_t runs = 0, wins = 0, timeouts = 0;
    Interval winRate; // Wilson 95 % of wins over all runs (a cut-off battle is no win)
    double meanSeconds = 0, p95Seconds = 0; // of the decided battles
    double meanPayout = 0, meanUnitsLost = 0;
    double rate() const { return runs ? double(wins) / double(runs) : 0; }
};

LevelSummary summarize(const LevelTally& tally);

struct BattlesOptions {
    int firstLevel = 1, lastLevel = 1;
    int runs = 100;                    // per level, seeds 1..runs
    Board board;                       // the same at every level, or:
    std::map<int, Board> boardOfLevel; // a board per level (when `board` is empty)
    int threads = 0;                   // 0: every core
    double limitSeconds = 120;
    std::filesystem::path sceneDir;
    Shard shard; // the seeds of each level to play
};

// The level tallies of a run, by level.
struct BattlesTally {
    std::map<int, LevelTally> levels;
    void add(const BattlesTally& other);
    nlohmann::json toJson() const;
    static BattlesTally fromJson(const nlohmann::json& json); // throws on a damaged one
};

// Every level's battles (the shard's seeds), spread over the threads; the
// same numbers whatever the thread count. Memory does not grow with the runs.
BattlesTally runBattles(const BattlesOptions& options, std::ostream* progress);
std::vector<LevelSummary> summarize(const BattlesTally& tally);

} // namespace gyrix
