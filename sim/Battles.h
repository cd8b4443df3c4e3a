#pragma once

#include "sim/Stats.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gyrix {

struct MainSceneFiles;

// A player board: the level id of the unit on each board tile, from tile 0.
using Board = std::vector<int>;

// Reads a board such as "15x12" (fifteen level-12 units) or "3x5,2x7"
// (three level-5 units, then two level-7 ones). Throws with what is wrong.
Board parseBoard(const std::string& spec);

// Reads a level range "A-B" (or one level "A"), A <= B, both from 1.
std::pair<int, int> parseLevelRange(const std::string& text);

struct BattleSetup {
    int level = 1;
    Board board;
    uint64_t seed = 1;
    double limitSeconds = 120; // game time; a longer battle is cut off and counted
    std::shared_ptr<const MainSceneFiles> scene; // null: read from sceneDirectory()
};

struct BattleResult {
    enum class Outcome { Won, Lost, TimedOut };
    Outcome outcome = Outcome::TimedOut;
    double seconds = 0; // game time from the fight's start to its outcome
    int payout = 0;     // coins the level paid
    int unitsLost = 0;  // player units gone by the end
};

// One battle in an engine of its own: the board on a new device at `level`,
// fought to the end. Throws when the board does not fit the scene.
BattleResult playBattle(const BattleSetup& setup);

struct LevelSummary {
    int level = 0;
    int runs = 0, wins = 0, timeouts = 0;
    Interval winRate; // Wilson 95 % of wins over all runs (a cut-off battle is no win)
    double meanSeconds = 0, p95Seconds = 0; // of the decided battles
    double meanPayout = 0, meanUnitsLost = 0;
    double rate() const { return runs ? double(wins) / runs : 0; }
};

LevelSummary summarize(int level, const std::vector<BattleResult>& results);

struct BattlesOptions {
    int firstLevel = 1, lastLevel = 1;
    int runs = 100;                    // per level, seeds 1..runs
    Board board;                       // the same at every level, or:
    std::map<int, Board> boardOfLevel; // a board per level (when `board` is empty)
    int threads = 0;                   // 0: every core
    double limitSeconds = 120;
    std::filesystem::path sceneDir;
};

// Every level's battles, spread over the threads; the same numbers whatever
// the thread count.
std::vector<LevelSummary> runBattles(const BattlesOptions& options, std::ostream* progress);

} // namespace gyrix
