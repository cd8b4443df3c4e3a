#include "sim/Campaign.h"

#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "game/SliderRewardedVideo.h"
#include "scenes/MainScene.h"
#include "sim/Battles.h"
#include "sim/SimGame.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace gyrix {

namespace {

// Frames for an outcome panel to show and a next level to load; past them
// the game is stuck, which is a fault of the scene, not of the player.
constexpr long kLeaveFrames = 60 * 30;
// Frames for bought units to finish arriving before they can be dragged.
constexpr long kArrivalFrames = 30;

std::vector<int> board(GameManager& gm) {
    std::vector<int> out;
    for (size_t i = 0; i < gm.floor.size(); ++i)
        out.push_back(gm.LoadData(int(i)));
    return out;
}

bool active(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
}

// Buys with coins until they or the tiles run out.
void buyWithCoins(SimGame& game) {
    GameManager& gm = game.manager();
    SettingsStore& store = game.engine.store();
    while (gm.firstFreeTile() && store.getInt("Coins", 0) >= gm.spawnValue) {
        game.run("call GameManager.NewInstantiate");
        game.frames(1);
    }
    game.frames(kArrivalFrames);
}

// A unit for a video on every free tile.
void buyWithVideos(SimGame& game) {
    GameManager& gm = game.manager();
    while (gm.firstFreeTile()) {
        game.run("call GameManager.IncreseNew"); // a watched video's reward
        game.frames(1);
    }
    game.frames(kArrivalFrames);
}

// The power-up offer a loss streak opens covers the board: the coins policy
// closes it, the videos policy takes its unit and waits out the unit's show.
void answerOffer(SimGame& game, Policy policy) {
    if (policy == Policy::Coins) {
        game.run("call GameManager.closePowerPanel");
        return;
    }
    game.run("call GameManager.PowerFullGyrix"); // a watched video's reward
    game.frames(long(GameManager::powerShowSeconds * 60) + kArrivalFrames);
}

// A merge that unlocks a unit level announces it on a panel over the board;
// the player closes it to go on.
void closeUnlockPanel(SimGame& game) {
    if (active(game.manager().getGyrixPanel)) game.run("call NewGyrixUnlocked.ClosePanel");
}

// Drags one unit of each equal pair onto the other, lowest levels first,
// until no two units below the top level are equal. False when nothing merged.
bool mergeAll(SimGame& game) {
    bool merged = false;
    for (;;) {
        std::vector<int> slots = board(game.manager());
        int top = int(game.manager().gyrixs.size()); // merges no further
        std::map<int, int> firstTileOf;              // level id -> tile
        int from = -1, to = -1, best = 0;
        for (int i = 0; i < int(slots.size()); ++i) {
            if (slots[size_t(i)] == 0 || slots[size_t(i)] >= top) continue;
            auto [at, fresh] = firstTileOf.emplace(slots[size_t(i)], i);
            if (!fresh && (from < 0 || slots[size_t(i)] < best))
                from = i, to = at->second, best = slots[size_t(i)];
        }
        if (from < 0) return merged;
        closeUnlockPanel(game);
        game.run("drag tile:" + std::to_string(from) + " tile:" + std::to_string(to));
        game.frames(2);
        if (board(game.manager()) == slots)
            throw std::runtime_error("dragging tile " + std::to_string(from) + " onto tile " +
                                     std::to_string(to) + " (both level " + std::to_string(best) +
                                     ") merged nothing");
        merged = true;
    }
}

// Leaves the outcome panel the policy's way and waits for the next level's scene.
void leave(SimGame& game, Policy policy) {
    if (policy == Policy::Videos) game.frames(60); // the pointer swings a second
    // Not every outcome panel offers the multiplier.
    if (policy == Policy::Videos && !game.engine.findObjectsOfType<SliderRewardedVideo>().empty()) {
        game.run("call SliderRewardedVideo.ShowRewardedVideo");
        game.run("call SliderRewardedVideo.RewardUser"); // the watched video's reward
    } else {
        game.run("call GameManager.NoThanksBtn");
    }
    for (long f = 0; f < kLeaveFrames; ++f) {
        game.frames(1);
        GameManager* now = GameManager::instance.get(game.engine);
        if (now && !now->isLevelWin) { // a fresh scene: the old one stays decided
            game.frames(30);
            game.run("call DailyReward.CloseDialog"); // left unclaimed, as at the first level
            return;
        }
    }
    throw std::runtime_error("the next level did not load after the outcome panel");
}

} // namespace

Policy parsePolicy(const std::string& name) {
    if (name == "coins") return Policy::Coins;
    if (name == "videos") return Policy::Videos;
    throw std::invalid_argument("unknown policy '" + name + "' (coins or videos)");
}

const char* policyName(Policy policy) {
    return policy == Policy::Coins ? "coins" : "videos";
}

int boardStrength(const std::vector<int>& units) {
    int sum = 0;
    for (int id : units)
        if (id > 0) sum += 1 << std::min(id - 1, 24);
    return sum;
}

std::vector<Attempt> playCampaign(const CampaignOptions& o, uint64_t seed,
                                  std::shared_ptr<const SimScene> scene) {
    if (!scene) scene = SimScene::read(o.sceneDir);
    SimGame game(seed, *scene);
    game.loadLevel();
    int attempts = o.attempts > 0 ? o.attempts : 4 * o.levels;
    std::vector<Attempt> out;
    SettingsStore& store = game.engine.store();
    while (int(out.size()) < attempts) {
        GameManager& gm = game.manager();
        Attempt a;
        a.level = store.getInt("LevelNumber", 1);
        a.coins = store.getInt("Coins", 0);
        a.offerOpen = active(gm.powerFullSpinnerPanel);
        if (a.offerOpen) answerOffer(game, o.policy);
        if (o.policy == Policy::Videos && active(gm.upgradeBtn))
            game.run("call GameManager.IncreseId"); // a watched video's reward
        do
            buyWithCoins(game);
        while (mergeAll(game));
        if (o.policy == Policy::Videos) {
            buyWithVideos(game);
            mergeAll(game);
            buyWithCoins(game); // tiles the merges freed
        }
        std::vector<int> units = board(gm);
        a.strength = boardStrength(units);
        a.topUnit = *std::max_element(units.begin(), units.end());
        a.board = units;
        game.fight(o.limitSeconds);
        a.timedOut = !game.decided();
        a.won = store.getInt("LevelNumber", 1) > a.level;
        out.push_back(a);
        if (a.won && a.level >= o.levels) break;
        if (a.timedOut)
            game.loadLevel(); // nothing was decided: the level is played again
        else
            leave(game, o.policy);
    }
    return out;
}

namespace {

void checkCampaign(const CampaignOptions& o) {
    if (o.players < 1 || o.levels < 1)
        throw std::invalid_argument("a campaign needs at least one player and one level");
    if (o.levels > kMostLevel)
        throw std::invalid_argument("--levels " + std::to_string(o.levels) + ": at most " +
                                    std::to_string(kMostLevel));
    // A player's battles are kept until the player is done.
    if (o.attempts > 4 * kMostLevel)
        throw std::invalid_argument("--attempts " + std::to_string(o.attempts) + ": at most " +
                                    std::to_string(4 * kMostLevel));
}

// Every player's battles, players spread over the threads.
std::vector<std::vector<Attempt>> playAll(const CampaignOptions& o, std::ostream* progress) {
    checkCampaign(o);
    std::shared_ptr<const SimScene> scene = SimScene::read(o.sceneDir);
    std::vector<std::vector<Attempt>> players(size_t(o.players));
    runParallel(
        o.players, o.threads,
        [&](int64_t p, int) { players[size_t(p)] = playCampaign(o, uint64_t(p + 1), scene); },
        progress);
    return players;
}

} // namespace

std::map<int, std::vector<int>> playerBoards(const CampaignOptions& o, std::ostream* progress) {
    std::map<int, std::vector<const Attempt*>> arrivals;
    std::vector<std::vector<Attempt>> players = playAll(o, progress);
    for (const std::vector<Attempt>& attempts : players) {
        std::set<int> reached;
        for (const Attempt& a : attempts)
            if (reached.insert(a.level).second) arrivals[a.level].push_back(&a);
    }
    std::map<int, std::vector<int>> boards;
    for (auto& [level, list] : arrivals) {
        std::sort(list.begin(), list.end(), [](const Attempt* x, const Attempt* y) {
            return std::tie(x->strength, x->board) < std::tie(y->strength, y->board);
        });
        boards[level] = list[list.size() / 2]->board;
    }
    return boards;
}

void CampaignLevelTally::add(const CampaignLevelTally& o) {
    level = o.level;
    players += o.players;
    attempts += o.attempts;
    wins += o.wins;
    timeouts += o.timeouts;
    offers += o.offers;
    stuck += o.stuck;
    coins += o.coins;
    strength += o.strength;
    top += o.top;
}

nlohmann::json CampaignLevelTally::toJson() const {
    return {{"level", level},       {"players", players}, {"attempts", attempts}, {"wins", wins},
            {"timeouts", timeouts}, {"offers", offers},   {"stuck", stuck},       {"coins", coins},
            {"strength", strength}, {"top", top}};
}

CampaignLevelTally CampaignLevelTally::fromJson(const nlohmann::json& j) {
    CampaignLevelTally t;
    t.level = j.at("level").get<int>();
    for (auto [name, field] : {std::pair{"players", &t.players},
                               {"attempts", &t.attempts},
                               {"wins", &t.wins},
                               {"timeouts", &t.timeouts},
                               {"offers", &t.offers},
                               {"stuck", &t.stuck},
                               {"coins", &t.coins},
                               {"strength", &t.strength},
                               {"top", &t.top}})
        *field = j.at(name).get<int64_t>();
    return t;
}

void CampaignTally::add(const CampaignTally& other) {
    for (const auto& [level, tally] : other.levels)
        levels[level].add(tally);
}

void CampaignTally::add(const std::vector<Attempt>& attempts, int lastLevel) {
    std::set<int> reached, offered;
    for (const Attempt& a : attempts) {
        CampaignLevelTally& l = levels[a.level];
        l.level = a.level;
        l.attempts++;
        l.wins += a.won;
        l.timeouts += a.timedOut;
        l.strength += a.strength;
        l.top += a.topUnit;
        if (reached.insert(a.level).second) {
            l.players++;
            l.coins += a.coins;
        }
        if (a.offerOpen && offered.insert(a.level).second) l.offers++;
    }
    if (!attempts.empty() && !(attempts.back().won && attempts.back().level >= lastLevel))
        levels[attempts.back().level].stuck++;
}

nlohmann::json CampaignTally::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [level, tally] : levels)
        out.push_back(tally.toJson());
    return out;
}

CampaignTally CampaignTally::fromJson(const nlohmann::json& json) {
    CampaignTally tally;
    for (const nlohmann::json& level : json.get<std::vector<nlohmann::json>>()) {
        CampaignLevelTally t = CampaignLevelTally::fromJson(level);
        tally.levels[t.level].add(t);
    }
    return tally;
}

CampaignTally runCampaign(const CampaignOptions& o, std::ostream* progress) {
    checkCampaign(o);
    std::shared_ptr<const SimScene> scene = SimScene::read(o.sceneDir);
    return sumParallel<CampaignTally>(
        o.shard.size(o.players), o.threads,
        [&](int64_t k, CampaignTally& sum) {
            sum.add(playCampaign(o, o.shard.seed(k), scene), o.levels);
        },
        progress);
}

std::vector<CampaignLevel> summarize(const CampaignTally& tally) {
    std::vector<CampaignLevel> out;
    for (const auto& [level, t] : tally.levels) {
        CampaignLevel l;
        l.level = level;
        l.players = t.players;
        l.attempts = t.attempts;
        l.wins = t.wins;
        l.timeouts = t.timeouts;
        l.offers = t.offers;
        l.stuck = t.stuck;
        l.winRate = wilson95(t.wins, t.attempts);
        l.meanCoins = t.players ? double(t.coins) / double(t.players) : 0;
        l.meanStrength = t.attempts ? double(t.strength) / double(t.attempts) : 0;
        l.meanTopUnit = t.attempts ? double(t.top) / double(t.attempts) : 0;
        out.push_back(l);
    }
    return out;
}

} // namespace gyrix
