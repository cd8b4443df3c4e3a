#include "sim/Battles.h"

#include "engine/core/GameObject.h"
#include "game/AttackManager.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "sim/Parallel.h"
#include "sim/SimGame.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace gyrix {

namespace {

// Far more than any scene's tiles; a larger count is a typing error, not a board.
constexpr size_t kMostUnits = 1000;

int positiveNumber(std::string_view text, const std::string& spec) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument("board '" + spec + "': '" + std::string(text) +
                                    "' is not a positive whole number");
    return value;
}

int livePlayers(Engine& engine) {
    int count = 0;
    for (auto& unit : AttackManager::instance.get(engine)->players)
        count += unit ? 1 : 0;
    return count;
}

} // namespace

Board parseBoard(const std::string& spec) {
    Board board;
    for (size_t from = 0; from <= spec.size();) {
        size_t comma = std::min(spec.find(',', from), spec.size());
        std::string_view part = std::string_view(spec).substr(from, comma - from);
        size_t x = part.find('x');
        if (x == std::string::npos)
            throw std::invalid_argument("board '" + spec + "': '" + std::string(part) +
                                        "' is not COUNTxLEVEL (for example 15x12)");
        int count = positiveNumber(part.substr(0, x), spec);
        int level = positiveNumber(part.substr(x + 1), spec);
        if (board.size() + size_t(count) > kMostUnits)
            throw std::invalid_argument("board '" + spec + "': more than " +
                                        std::to_string(kMostUnits) + " units");
        board.insert(board.end(), size_t(count), level);
        from = comma + 1;
    }
    return board;
}

std::pair<int, int> parseLevelRange(const std::string& text) {
    auto number = [&](std::string_view part) {
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || end != part.data() + part.size() || value < 1)
            throw std::invalid_argument("levels '" + text +
                                        "': expected A-B or A, whole numbers from 1");
        return value;
    };
    size_t dash = text.find('-');
    if (dash == std::string::npos) return {number(text), number(text)};
    std::pair<int, int> range{number(std::string_view(text).substr(0, dash)),
                              number(std::string_view(text).substr(dash + 1))};
    if (range.second < range.first)
        throw std::invalid_argument("levels '" + text + "': the range runs backwards");
    return range;
}

BattleResult playBattle(const BattleSetup& setup) {
    SimGame game(setup.seed, setup.scene ? setup.scene : MainSceneFiles::read({}));
    SettingsStore& store = game.engine.store();
    store.setInt("FirstLevel", 1); // the board is restored, not the starting units placed
    store.setInt("LevelNumber", setup.level);
    for (size_t i = 0; i < setup.board.size(); ++i)
        store.setInt("FloorData" + std::to_string(i), setup.board[i]);
    game.loadLevel();
    GameManager& gm = game.manager();
    if (setup.board.size() > gm.floor.size())
        throw std::invalid_argument("the board has " + std::to_string(setup.board.size()) +
                                    " units; the scene has " + std::to_string(gm.floor.size()) +
                                    " tiles");
    for (int id : setup.board)
        if (id > int(gm.gyrixs.size()))
            throw std::invalid_argument("no unit of level " + std::to_string(id) +
                                        "; the scene has levels 1 to " +
                                        std::to_string(gm.gyrixs.size()));
    int fielded = livePlayers(gm.engine());
    int coins = store.getInt("Coins", 0);
    BattleResult result;
    result.seconds = game.fight(setup.limitSeconds);
    if (game.decided())
        result.outcome = store.getInt("LevelNumber", 0) > setup.level ? BattleResult::Outcome::Won
                                                                      : BattleResult::Outcome::Lost;
    result.payout = store.getInt("Coins", 0) - coins;
    result.unitsLost = fielded - livePlayers(gm.engine());
    return result;
}

LevelSummary summarize(int level, const std::vector<BattleResult>& results) {
    LevelSummary s;
    s.level = level;
    s.runs = int(results.size());
    std::vector<double> seconds, payouts, lost;
    for (const BattleResult& r : results) {
        s.wins += r.outcome == BattleResult::Outcome::Won;
        s.timeouts += r.outcome == BattleResult::Outcome::TimedOut;
        if (r.outcome != BattleResult::Outcome::TimedOut) seconds.push_back(r.seconds);
        payouts.push_back(r.payout);
        lost.push_back(r.unitsLost);
    }
    s.winRate = wilson95(s.wins, s.runs);
    s.meanSeconds = mean(seconds);
    s.p95Seconds = percentile(seconds, 95);
    s.meanPayout = mean(payouts);
    s.meanUnitsLost = mean(lost);
    return s;
}

std::vector<LevelSummary> runBattles(const BattlesOptions& o, std::ostream* progress) {
    int levels = o.lastLevel - o.firstLevel + 1;
    if (levels < 1 || o.firstLevel < 1)
        throw std::invalid_argument("the level range is empty or starts below 1");
    if (o.runs < 1) throw std::invalid_argument("--runs must be at least 1");
    std::vector<Board> boards;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        auto found = o.boardOfLevel.find(level);
        if (o.board.empty() && found == o.boardOfLevel.end())
            throw std::invalid_argument("no board for level " + std::to_string(level));
        boards.push_back(o.board.empty() ? found->second : o.board);
    }
    std::shared_ptr<const MainSceneFiles> scene = SimGame::readScene(o.sceneDir);
    std::vector<BattleResult> results(size_t(levels) * size_t(o.runs));
    runParallel(
        int(results.size()), o.threads,
        [&](int i) {
            BattleSetup setup{o.firstLevel + i / o.runs, boards[size_t(i / o.runs)],
                              uint64_t(i % o.runs + 1), o.limitSeconds, scene};
            results[size_t(i)] = playBattle(setup);
        },
        progress);
    std::vector<LevelSummary> summaries;
    for (int l = 0; l < levels; ++l) {
        auto from = results.begin() + l * o.runs;
        summaries.push_back(
            summarize(o.firstLevel + l, std::vector<BattleResult>(from, from + o.runs)));
    }
    return summaries;
}

} // namespace gyrix
