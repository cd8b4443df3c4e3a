#include "app/SimCommand.h"

#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"
#include "sim/Battles.h"
#include "sim/Campaign.h"
#include "sim/SimPlot.h"
#include "sim/SimReport.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace gyrix {

namespace {

// `--board campaign:POLICY`: at each level the board a player would have,
// from a campaign of kBoardPlayers players.
constexpr std::string_view kPlayersBoard = "campaign:";
constexpr int kBoardPlayers = 100;

// Errors and warnings only (why a scene does not build, say): the info lines of thousands
// of battles would bury them.
class ErrorSink final : public StderrSink {
public:
    void write(const LogEntry& entry) override {
        if (entry.level != LogLevel::Info) StderrSink::write(entry);
    }
};

// The progress bar, for a person watching: not into a file or a pipe.
std::ostream* progressStream() {
    return isatty(STDERR_FILENO) ? &std::cerr : nullptr;
}

void addCommonOptions(CLI::App& command, int& threads, std::string& sceneDir, bool& compare,
                      std::string& json, std::string& plot) {
    command.add_option("--threads", threads, "threads to run on (0: every core)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command.add_option("--scene-dir", sceneDir,
                       "scene files to play (main.json, main_battle.json); wins over "
                       "GYRIX_SCENE_DIR");
    command.add_flag("--compare", compare,
                     "also run on the scene data the game reads and print both side by side "
                     "(the plot draws both)");
    command.add_option("--json", json, "write the figures as JSON to this file");
    command.add_option("--plot", plot, "draw the figures per level into this PNG or SVG file");
}

} // namespace

SimCommand::SimCommand(CLI::App& cli) {
    sim_ = cli.add_subcommand("sim", "balancing simulator: plays the game headless, many times, "
                                     "on every core, and reports per level");
    sim_->require_subcommand(1);
    battles_ = sim_->add_subcommand(
        "battles", "N battles of one board against each level's layout, seeds 1..N");
    battles_->add_option("--levels", levels_, "levels A-B (or one level A)")->capture_default_str();
    battles_->add_option("--runs", runs_, "battles per level")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    battles_
        ->add_option("--board", board_,
                     "the player's units: COUNTxLEVEL[,COUNTxLEVEL...], e.g. 15x12 for fifteen "
                     "level-12 units; or campaign:coins / campaign:videos, at each level the "
                     "board of median strength that 100 simulated players of that policy bring "
                     "to it")
        ->required();
    battles_->add_option("--limit", limit_, "game seconds after which a battle is cut off")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    addCommonOptions(*battles_, threads_, sceneDir_, compare_, json_, plot_);
    battles_->add_option("--csv", csv_, "write the figures as CSV to this file");

    campaign_ = sim_->add_subcommand(
        "campaign", "M players from a new device through L levels, playing by a policy");
    campaign_->add_option("--players", players_, "simulated players, seeds 1..M")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    campaign_->add_option("--levels", campaignLevels_, "a player is done once this level is won")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    campaign_
        ->add_option("--policy", policy_,
                     "coins: buy while the coins allow, merge equal units, fight; videos: also "
                     "take every video reward (units, upgrade, outcome multiplier)")
        ->check(CLI::IsMember({"coins", "videos"}))
        ->capture_default_str();
    campaign_
        ->add_option("--attempts", attempts_,
                     "battles a player may fight in all before counting as stuck "
                     "(0: four per level)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    campaign_->add_option("--limit", limit_, "game seconds after which a battle is cut off")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    addCommonOptions(*campaign_, threads_, sceneDir_, compare_, json_, plot_);
}

// The runs asked for: the changed scene data, after the data the game reads
// when comparing. `simulate` runs on one scene folder ("" for the game's).
template <class Level, class Simulate>
std::vector<LabelledRun<Level>> SimCommand::simulateRuns(Simulate simulate) const {
    if (compare_ && sceneDir_.empty())
        throw std::invalid_argument("--compare needs --scene-dir, the changed scene data");
    if (!plot_.empty()) checkPlotFile(plot_);
    std::vector<LabelledRun<Level>> runs;
    for (const std::string& dir :
         compare_ ? std::vector<std::string>{"", sceneDir_} : std::vector{sceneDir_})
        runs.push_back({dir.empty() ? sceneDirectory().string() : dir, simulate(dir)});
    return runs;
}

// The table (or the comparison), the JSON and the plot of the runs.
template <class Level>
void SimCommand::report(const std::vector<LabelledRun<Level>>& runs,
                        const Reports<Level>& r) const {
    if (runs.size() == 2) {
        r.comparison(std::cout, runs[0], runs[1]);
        if (!json_.empty())
            writeFile(json_, nlohmann::json{{"base", r.json(runs[0].levels)},
                                            {"variant", r.json(runs[1].levels)}}
                                     .dump(2) +
                                 "\n");
    } else {
        r.table(std::cout, runs[0].levels);
        if (!json_.empty()) writeFile(json_, r.json(runs[0].levels).dump(2) + "\n");
    }
    if (!plot_.empty()) writePlot(plot_, r.plot(runs));
}

int SimCommand::runBattles() {
    BattlesOptions options;
    std::tie(options.firstLevel, options.lastLevel) = parseLevelRange(levels_);
    options.runs = runs_;
    std::optional<Policy> playersPolicy;
    if (board_.starts_with(kPlayersBoard))
        playersPolicy = parsePolicy(board_.substr(kPlayersBoard.size()));
    else
        options.board = parseBoard(board_);
    options.threads = threads_;
    options.limitSeconds = limit_;
    auto runs = simulateRuns<LevelSummary>([&](const std::string& dir) {
        options.sceneDir = dir;
        if (playersPolicy) {
            CampaignOptions players;
            players.players = kBoardPlayers;
            players.levels = options.lastLevel;
            players.policy = *playersPolicy;
            players.threads = threads_;
            players.limitSeconds = limit_;
            players.sceneDir = dir;
            options.boardOfLevel = playerBoards(players, progressStream());
        }
        return gyrix::runBattles(options, progressStream());
    });
    report(runs, Reports<LevelSummary>{printBattlesTable, printBattlesComparison, battlesJson,
                                       battlesPlot});
    if (!csv_.empty()) {
        std::ostringstream csv;
        writeBattlesCsv(csv, runs.back().levels);
        writeFile(csv_, csv.str());
    }
    return 0;
}

int SimCommand::runCampaign() {
    CampaignOptions options;
    options.players = players_;
    options.levels = campaignLevels_;
    options.attempts = attempts_;
    options.policy = parsePolicy(policy_);
    options.threads = threads_;
    options.limitSeconds = limit_;
    auto runs = simulateRuns<CampaignLevel>([&](const std::string& dir) {
        options.sceneDir = dir;
        return gyrix::runCampaign(options, progressStream());
    });
    std::cout << "policy " << policyName(options.policy) << ", " << options.players << " players\n";
    report(runs, Reports<CampaignLevel>{printCampaignTable, printCampaignComparison, campaignJson,
                                        campaignPlot});
    return 0;
}

int SimCommand::run() {
    Log::get().addSink(std::make_shared<ErrorSink>());
    try {
        return battles_->parsed() ? runBattles() : runCampaign();
    } catch (const std::exception& e) {
        std::cerr << "gyrix sim: " << e.what() << '\n';
        return 1;
    }
}

} // namespace gyrix
