/*
 * Plays simulated battles and sums up their results by level. The parsers turn option text into
 * boards, level ranges and time limits, and throw std::invalid_argument on malformed input. A
 * BattleGame is first prepared with a level and a board, then fought; its result comes from
 * comparing the store and the live units with what `prepare` noted. `runBattles` spreads the
 * levels and seeds over threads and merges the partial tallies, which `summarize` turns into rates
 * and means.
 */
#include "sim/Battles.h"

#include "engine/core/GameObject.h"
#include "engine/script/ControlScript.h"
#include "game/AttackManager.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "sim/SimGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace gyrix {

namespace {

// Far more than any scene's tiles; a larger count is a typing error, not a board.
constexpr size_t kMostUnits = 1000;

// The end check refuses trailing text, so "12a" fails, as do an empty part, a leading blank or a
// plus sign. A number too large for int is reported through `ec`.
int positiveNumber(std::string_view text, const std::string& spec) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument("board '" + spec + "': '" + std::string(text) +
                                    "' is not a positive whole number");
    return value;
}

// Counts the entries that still hold a unit, not the length of the list, so that the difference
// between two counts gives the units lost.
int livePlayers(Engine& engine) {
    int count = 0;
    for (auto& unit : AttackManager::instance.get(engine)->players)
        count += unit ? 1 : 0;
    return count;
}

} // namespace

// Expands each group in order: "2x3,1x5" becomes 3, 3, 5, and a unit's index is its floor tile.
// The loop also runs when `from` equals the size, so empty text or a trailing comma yields an
// empty part and is refused.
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
        // Checked before the insert, so a mistyped huge count never allocates its units.
        if (board.size() + size_t(count) > kMostUnits)
            throw std::invalid_argument("board '" + spec + "': more than " +
                                        std::to_string(kMostUnits) + " units");
        board.insert(board.end(), size_t(count), level);
        from = comma + 1;
    }
    return board;
}

// Joins neighbours of equal level: 3, 3, 0, 3, 5 becomes "3x3,1x5". Empty tiles are dropped and do
// not split a group, so the text does not keep tile positions. A level that returns after another
// one starts a new group.
std::string boardText(const Board& board) {
    std::string text;
    int count = 0, level = 0;
    auto flush = [&] {
        if (count)
            text += (text.empty() ? "" : ",") + std::to_string(count) + "x" + std::to_string(level);
    };
    for (int id : board) {
        if (id == 0) continue; // an empty tile
        if (id != level) flush(), count = 0, level = id;
        ++count;
    }
    flush();
    return text;
}

// A single number is a range of one level: "5" gives 5 to 5. The first dash splits the text, so
// "-3" has an empty first number and is refused.
std::pair<int, int> parseLevelRange(const std::string& text) {
    auto number = [&](std::string_view part) {
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || end != part.data() + part.size() || value < 1 ||
            value > kMostLevel)
            throw std::invalid_argument("levels '" + text +
                                        "': expected A-B or A, whole numbers from 1 to " +
                                        std::to_string(kMostLevel));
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

double parseLimit(const std::string& text) {
    constexpr double kDay = 24 * 60 * 60;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` also reads "inf" and "nan"; NaN would pass both comparisons after this, so only
    // the finite check stops it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0 || value > kDay)
        throw std::invalid_argument("--limit '" + text +
                                    "': expected game seconds above 0, at most 86400");
    return value;
}

namespace {
// The frames of a game second in a simulated game, exactly.
constexpr double kFrameRate = 60;
// Frame counts become seconds by dividing by 60, so 90 frames are 1.5 seconds. A different script
// step would falsify that and stops the build here.
static_assert(ControlScript::kFrameSeconds == float(1 / kFrameRate));
} // namespace

double BattleResult::seconds() const {
    return double(frames) / kFrameRate;
}

BattleGame::BattleGame(uint64_t seed, const SimScene& scene)
    : BattleGame(std::make_unique<SimGame>(seed, scene)) {}

BattleGame::BattleGame(std::unique_ptr<SimGame> game) : game_(std::move(game)) {}

BattleGame::~BattleGame() = default;

// The level and board must be in the store before `loadLevel`, which restores the board from
// there.
void BattleGame::prepare(int level, const Board& board) {
    SettingsStore& store = game_->engine.store();
    store.setInt("FirstLevel", 1); // the board is restored, not the starting units placed
    store.setInt("LevelNumber", level);
    for (size_t i = 0; i < board.size(); ++i)
        store.setInt("FloorData" + std::to_string(i), board[i]);
    game_->loadLevel();
    GameManager& gm = game_->manager();
    // The limits come from the loaded scene, so these checks can only follow the load. When one
    // throws, the starting values below have not been taken and the game must not be fought.
    if (board.size() > gm.floor.size())
        throw std::invalid_argument("the board has " + std::to_string(board.size()) +
                                    " units; the scene has " + std::to_string(gm.floor.size()) +
                                    " tiles");
    for (int id : board)
        if (id > int(gm.gyrixs.size()))
            throw std::invalid_argument("no unit of level " + std::to_string(id) +
                                        "; the scene has levels 1 to " +
                                        std::to_string(gm.gyrixs.size()));
    // Starting values for `fight`, taken after the load so that they describe the board as
    // fielded.
    level_ = level;
    fielded_ = livePlayers(game_->engine);
    coins_ = store.getInt("Coins", 0);
}

BattleResult BattleGame::fight(double limitSeconds) {
    SettingsStore& store = game_->engine.store();
    BattleResult result;
    result.frames = game_->fight(limitSeconds);
    // A win shows as a level number in the store beyond the prepared one: prepared at 12, 13 is
    // won and 12 is lost. An undecided battle keeps the result's default outcome.
    if (game_->decided())
        result.outcome = store.getInt("LevelNumber", 0) > level_ ? BattleResult::Outcome::Won
                                                                 : BattleResult::Outcome::Lost;
    result.payout = store.getInt("Coins", 0) - coins_;
    result.unitsLost = fielded_ - livePlayers(game_->engine);
    return result;
}

BattleResult playBattle(const BattleSetup& setup) {
    BattleGame game(setup.seed, setup.scene ? *setup.scene : *SimScene::read({}));
    game.prepare(setup.level, setup.board);
    return game.fight(setup.limitSeconds);
}

// A timed-out battle counts as a run, and its payout and lost units are added, but its frames are
// left out: the lengths describe decided battles only.
void LevelTally::add(const BattleResult& r) {
    ++runs;
    wins += r.outcome == BattleResult::Outcome::Won;
    timeouts += r.outcome == BattleResult::Outcome::TimedOut;
    if (r.outcome != BattleResult::Outcome::TimedOut) frames.add(r.frames);
    payout += r.payout;
    unitsLost += r.unitsLost;
}

// A tally without runs takes its level and board from the other; one with runs keeps its own. The
// caller must therefore merge only tallies of the same level and board.
void LevelTally::add(const LevelTally& o) {
    if (runs == 0) level = o.level, board = o.board;
    runs += o.runs;
    wins += o.wins;
    timeouts += o.timeouts;
    frames.add(o.frames);
    payout += o.payout;
    unitsLost += o.unitsLost;
}

nlohmann::json LevelTally::toJson() const {
    return {{"level", level},   {"board", board},        {"runs", runs},
            {"wins", wins},     {"timeouts", timeouts},  {"frames", frames.toJson()},
            {"payout", payout}, {"unitsLost", unitsLost}};
}

LevelTally LevelTally::fromJson(const nlohmann::json& j) {
    LevelTally t;
    t.level = j.at("level").get<int>();
    t.board = j.at("board").get<Board>();
    t.runs = j.at("runs").get<int64_t>();
    t.wins = j.at("wins").get<int64_t>();
    t.timeouts = j.at("timeouts").get<int64_t>();
    t.frames = Tally::fromJson(j.at("frames"));
    t.payout = j.at("payout").get<int64_t>();
    t.unitsLost = j.at("unitsLost").get<int64_t>();
    return t;
}

// The win rate is over all runs, timeouts included, while the seconds cover decided battles only.
// Without runs the payout and loss means are 0 rather than a division by zero.
LevelSummary summarize(const LevelTally& t) {
    LevelSummary s;
    s.level = t.level;
    s.board = boardText(t.board);
    s.runs = t.runs;
    s.wins = t.wins;
    s.timeouts = t.timeouts;
    s.winRate = wilson95(s.wins, s.runs);
    s.meanSeconds = t.frames.mean() / kFrameRate;
    s.p95Seconds = double(t.frames.percentile(95)) / kFrameRate;
    s.meanPayout = t.runs ? double(t.payout) / double(t.runs) : 0;
    s.meanUnitsLost = t.runs ? double(t.unitsLost) / double(t.runs) : 0;
    return s;
}

void BattlesTally::add(const BattlesTally& other) {
    for (const auto& [level, tally] : other.levels)
        levels[level].add(tally);
}

nlohmann::json BattlesTally::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [level, tally] : levels)
        out.push_back(tally.toJson());
    return out;
}

BattlesTally BattlesTally::fromJson(const nlohmann::json& json) {
    BattlesTally tally;
    for (const nlohmann::json& level : json.get<std::vector<nlohmann::json>>()) {
        LevelTally t = LevelTally::fromJson(level);
        // Merges instead of assigning, so two entries for the same level add up.
        tally.levels[t.level].add(t);
    }
    return tally;
}

std::vector<LevelSummary> summarize(const BattlesTally& tally) {
    std::vector<LevelSummary> out;
    for (const auto& [level, t] : tally.levels)
        out.push_back(summarize(t));
    return out;
}

BattlesTally runBattles(const BattlesOptions& o, std::ostream* progress) {
    if (o.firstLevel < 1 || o.lastLevel < o.firstLevel || o.lastLevel > kMostLevel)
        throw std::invalid_argument("the level range is empty or outside 1 to " +
                                    std::to_string(kMostLevel));
    if (o.runs < 1) throw std::invalid_argument("--runs must be at least 1");
    // A common board takes precedence over the boards by level. The loop below asks for every
    // level's board first, so a missing one throws before any battle is played.
    auto boardOf = [&](int level) -> const Board& {
        if (!o.board.empty()) return o.board;
        auto found = o.boardOfLevel.find(level);
        if (found == o.boardOfLevel.end())
            throw std::invalid_argument("no board for level " + std::to_string(level));
        return found->second;
    };
    // Every level, with its board, is in the tally even when all its seeds
    // fall to other shards.
    BattlesTally tally;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        LevelTally& t = tally.levels[level];
        t.level = level;
        t.board = boardOf(level);
    }
    std::shared_ptr<const SimScene> scene = SimScene::read(o.sceneDir);
    int64_t share = o.shard.size(o.runs); // of each level's seeds
    int64_t levels = int64_t(o.lastLevel) - o.firstLevel + 1;
    tally.add(sumParallel<BattlesTally>(
        levels * share, o.threads,
        [&](int64_t i, BattlesTally& sum) {
            // The index runs through one level's seeds before the next level: from level 3 with a
            // share of 4, index 9 is level 5 and seed position 1. The seed does not depend on the
            // level, so all levels play the same seeds.
            int level = o.firstLevel + int(i / share);
            BattleSetup setup{level, boardOf(level), o.shard.seed(i % share), o.limitSeconds,
                              scene};
            LevelTally& t = sum.levels[level];
            // The partial sum may have just created this entry, so its level and board are set
            // before the result is added.
            t.level = level;
            t.board = setup.board;
            t.add(playBattle(setup));
        },
        progress));
    return tally;
}

} // namespace gyrix
