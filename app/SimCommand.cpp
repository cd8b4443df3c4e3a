/*
 * Declares the `sim` command line and carries out whichever of its four subcommands was given:
 * battles, campaign, sessions or merge. The constructor binds options to members, and `run` then
 * has `prepare` check them and fill the option structs before any play starts. Each kind of run
 * yields parts, a label with a tally held as JSON, and `report` either writes them as one shard's
 * file or turns them into a table, JSON, CSV and plot. A merge reads such files, adds up their
 * tallies and ends in the same `report`, so merged and direct runs share one path to their
 * figures.
 */
#include "app/SimCommand.h"

#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"
#include "sim/Battles.h"
#include "sim/Campaign.h"
#include "sim/OutputFile.h"
#include "sim/SimPlot.h"
#include "sim/SimReport.h"

#include <filesystem>
#include <fstream>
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
// The help text of `--board` spells this number out in words, so the two have to change together.
constexpr int kBoardPlayers = 100;

// Errors and warnings only (why a scene does not build, say): the info lines of thousands
// of battles would bury them.
class ErrorSink final : public StderrSink {
public:
    // Drops the Info level alone; an entry of another level goes on to stderr through the base
    // class.
    void write(const LogEntry& entry) override {
        if (entry.level != LogLevel::Info) StderrSink::write(entry);
    }
};

// The progress bar, for a person watching: not into a file or a pipe.
std::ostream* progressStream() {
    // Null when stderr is no terminal; callers hand the pointer on as it is to the functions that
    // run the simulations.
    return isatty(STDERR_FILENO) ? &std::cerr : nullptr;
}

// Where the figures go besides the terminal; an empty name means that output was not asked for.
struct Outputs {
    std::string json, plot;
};

// The options that battles and campaign have in common. The references are bound into the parser
// and written only when it parses, so they have to name variables that outlive this call, here
// members of the command object.
void addRunOptions(CLI::App& command, int& threads, std::string& sceneDir, bool& compare,
                   std::string& shard) {
    command.add_option("--threads", threads, "threads to run on (0: every core)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command.add_option("--scene-dir", sceneDir,
                       "scene files to play (main.json, main_battle.json); wins over "
                       "GYRIX_SCENE_DIR");
    command.add_flag("--compare", compare,
                     "also run on the scene data the game reads and print both side by side "
                     "(the plot draws both)");
    command.add_option("--shard", shard,
                       "play part I (0 to N-1) of N of the seeds and write it to --json, for "
                       "gyrix sim merge to put together");
}

// The limit is kept as the text typed; `prepare` turns it into seconds with `parseLimit`, so a
// malformed one is reported there and not by the parser.
void addLimit(CLI::App& command, std::string& limit) {
    command.add_option("--limit", limit, "game seconds after which a battle is cut off")
        ->capture_default_str();
}

// Each output of a finished run; one that fails does not keep the others
// from being written. Throws the reasons of those that failed.
class OutputWriter {
public:
    // Runs the output at once, so lambdas passed in may capture locals by reference. A
    // std::exception is kept as text and not passed on, which lets the next output have its turn.
    void write(const std::function<void()>& output) {
        try {
            output();
        } catch (const std::exception& e) {
            // Reasons are joined one to a line: after failures "a" and "b" the text is "a", a line
            // break, "b", with no break in front of the first.
            failures_ += (failures_.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    // Has to be called after the last `write`; without it the collected failures would be lost and
    // the command would end as if everything had been written.
    void finish() const {
        if (!failures_.empty()) throw std::runtime_error(failures_);
    }

private:
    std::string failures_;
};

// The functions that present one kind of level summary, as plain pointers, so that `show` can
// serve battles and campaigns alike. Order matters where these are filled in by position: table,
// comparison, JSON, plot.
template <class Level> struct Reports {
    void (*table)(std::ostream&, const std::vector<Level>&);
    void (*comparison)(std::ostream&, const LabelledRun<Level>&, const LabelledRun<Level>&);
    nlohmann::json (*json)(const std::vector<Level>&);
    std::vector<PlotPanel> (*plot)(const std::vector<LabelledRun<Level>>&);
};

// The table (or the comparison), the JSON and the plot of the runs.
template <class Level>
void show(const std::vector<LabelledRun<Level>>& runs, const Reports<Level>& r, const Outputs& o,
          OutputWriter& writer) {
    nlohmann::json json;
    // Two runs come only from `--compare`, with the game's own data first and the changed data
    // second. The JSON then is an object with "base" and "variant"; for a single run it is that
    // run's figures with no such wrapper, so readers of the file meet two shapes.
    if (runs.size() == 2) {
        r.comparison(std::cout, runs[0], runs[1]);
        json = {{"base", r.json(runs[0].levels)}, {"variant", r.json(runs[1].levels)}};
    } else {
        r.table(std::cout, runs[0].levels);
        json = r.json(runs[0].levels);
    }
    // Flushed before the files are written, so the table is already out if an output fails and its
    // reason goes to stderr.
    std::cout << std::flush;
    if (!o.json.empty()) writer.write([&] { writeOutputFile(o.json, json.dump(2) + "\n"); });
    if (!o.plot.empty()) writer.write([&] { writePlot(o.plot, r.plot(runs)); });
}

// Tallies are read back from JSON even when they were just played in this process. That keeps one
// route for direct and merged runs. `labels` runs parallel to `tallies` and needs at least as many
// entries.
template <class Level, class Tally>
std::vector<LabelledRun<Level>> summaries(const std::vector<nlohmann::json>& tallies,
                                          const std::vector<std::string>& labels) {
    std::vector<LabelledRun<Level>> runs;
    for (size_t i = 0; i < tallies.size(); ++i)
        runs.push_back({labels[i], summarize(Tally::fromJson(tallies[i]))});
    return runs;
}

// An input read whole before the run: a device or pipe could be read without end.
void requireFile(const char* option, const std::string& file) {
    if (!std::filesystem::is_regular_file(file))
        throw std::invalid_argument(
            std::string(option) + " " + file + ": " +
            (std::filesystem::exists(file) ? "not a regular file" : "no such file"));
}

// Parsing is told not to throw, so broken JSON comes back as a discarded value and gets the same
// message as a file of another kind. Only the presence of the four keys is checked here; a wrong
// shape below them surfaces later as a JSON exception, which `run` reports as a damaged part.
nlohmann::json readPart(const std::string& file) {
    requireFile("merge:", file);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("merge: cannot read " + file);
    nlohmann::json part = nlohmann::json::parse(in, nullptr, false);
    if (part.is_discarded() || !part.is_object() || !part.contains("part") ||
        !part.contains("command") || !part.contains("arguments") || !part.contains("runs"))
        throw std::runtime_error("merge: " + file + " is not a part written by --shard");
    return part;
}

} // namespace

// Only declares options; nothing is played or checked beyond what the parser can see in a single
// value. The parser holds references to the members, so the object has to stay at its address
// until parsing is over. Rules that join several options are left to `prepare`.
SimCommand::SimCommand(CLI::App& cli) {
    sim_ = cli.add_subcommand("sim", "balancing simulator: plays the game headless, many times, "
                                     "on every core, and reports per level");
    // Exactly one subcommand per call. The subcommands bind many of the same members, such as
    // `json_`, `threads_` and `shard_`, and `run` takes campaign to be the one given when it is
    // none of the other three.
    sim_->require_subcommand(1);
    battles_ = sim_->add_subcommand("battles",
                                    "N battles of a board against each level's layout, seeds 1..N");
    // Taken as text, since it may be a single level or a range; `parseLevelRange` splits it in
    // `prepare`.
    battles_->add_option("--levels", levels_, "levels A-B (or one level A)")->capture_default_str();
    battles_->add_option("--runs", runs_, "battles per level")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->capture_default_str();
    battles_
        ->add_option("--board", board_,
                     "the player's units: COUNTxLEVEL[,COUNTxLEVEL...], e.g. 15x12 for fifteen "
                     "level-12 units; or campaign:coins / campaign:videos, at each level the "
                     "board of median strength that 100 simulated players of that policy bring "
                     "to it")
        ->capture_default_str();
    addLimit(*battles_, limit_);
    addRunOptions(*battles_, threads_, sceneDir_, compare_, shard_);
    battles_->add_option("--json", json_, "write the figures as JSON to this file");
    battles_->add_option("--csv", csv_, "write the figures as CSV to this file");
    battles_->add_option("--plot", plot_, "draw the figures per level into this PNG or SVG file");

    campaign_ = sim_->add_subcommand(
        "campaign", "M players from a new device through L levels, playing by a policy");
    campaign_->add_option("--players", players_, "simulated players, seeds 1..M")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->capture_default_str();
    campaign_->add_option("--levels", campaignLevels_, "a player is done once this level is won")
        ->check(CLI::Range(1, kMostLevel))
        ->capture_default_str();
    campaign_
        ->add_option("--policy", policy_,
                     "coins: buy while the coins allow, merge equal units, fight; videos: also "
                     "take every video reward (units, upgrade, outcome multiplier)")
        ->check(CLI::IsMember({"coins", "videos"}))
        ->capture_default_str();
    // The upper bound is the default of four battles per level applied to the greatest number of
    // levels allowed.
    campaign_
        ->add_option("--attempts", attempts_,
                     "battles a player may fight in all before counting as stuck "
                     "(0: four per level)")
        ->check(CLI::Range(0, 4 * kMostLevel))
        ->capture_default_str();
    addLimit(*campaign_, limit_);
    addRunOptions(*campaign_, threads_, sceneDir_, compare_, shard_);
    campaign_->add_option("--json", json_, "write the figures as JSON to this file");
    campaign_->add_option("--csv", csv_, "write the figures as CSV to this file");
    campaign_->add_option("--plot", plot_, "draw the figures per level into this PNG or SVG file");

    sessions_ = sim_->add_subcommand(
        "sessions", "M players through D days of sessions of the whole app (splash, consent, "
                    "remote values, the ad networks' stand-ins, every ad placement), under each "
                    "variant of remote values side by side");
    // These options write straight into the policy inside the sessions options, so `prepare` has
    // no fields to copy for it and only checks it.
    SessionPolicy& policy = sessionsOptions_.policy;
    sessions_->add_option("--players", players_, "simulated players, seeds 1..M")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->capture_default_str();
    sessions_->add_option("--days", days_, "days each player plays")
        ->check(CLI::Range(1, 365))
        ->capture_default_str();
    sessions_->add_option("--remote", remotes_,
                          "a variant: a JSON object of remote values (as the profile's "
                          "remoteConfig.values), e.g. {\"SDK_adTimerInter\": 30}; give it once "
                          "per variant (none: the app's own values)");
    sessions_->add_option("--profile", profile_,
                          "the device profile under every variant (fill, revenue, viewer)");
    sessions_
        ->add_option("--sessions-per-day", policy.sessionsPerDay,
                     "cold starts of the app a day, spread from 08:00 over 14 hours")
        ->check(CLI::Range(1, 24))
        ->capture_default_str();
    sessions_
        ->add_option("--levels-per-session", policy.levelsPerSession,
                     "levels a session plays before the app is closed")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    // No range is given to the parser for this and the options after it that set the policy;
    // `checkPolicy` judges them in `prepare`.
    sessions_
        ->add_option("--minutes-per-session", policy.minutesPerSession,
                     "game minutes after which the session ends with the level under way")
        ->capture_default_str();
    sessions_
        ->add_option("--video-chance", policy.videoChance,
                     "chance that the player takes an offered video (daily reward doubled, "
                     "power-up, upgrade, unit for a video, outcome multiplier)")
        ->capture_default_str();
    sessions_
        ->add_option("--break-chance", policy.breakChance,
                     "chance, after a level, that the app goes to the background and comes "
                     "back in the same session")
        ->capture_default_str();
    sessions_->add_option("--break-seconds", policy.breakSeconds, "how long such a break lasts")
        ->capture_default_str();
    sessions_
        ->add_option("--patience-ads", policy.patienceAds,
                     "the patience rule (an assumption, off at 0): a player shown this many "
                     "full-screen ads within --patience-seconds quits for good")
        ->capture_default_str();
    sessions_
        ->add_option("--patience-seconds", policy.patienceSeconds,
                     "the patience rule's window, in game seconds")
        ->capture_default_str();
    // Declared here and not through `addRunOptions`, because sessions offer neither `--scene-dir`
    // nor `--compare`.
    sessions_->add_option("--threads", threads_, "threads to run on (0: every core)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sessions_->add_option("--shard", shard_,
                          "play part I (0 to N-1) of N of the players and write it to --json, "
                          "for gyrix sim merge to put together");
    sessions_->add_option("--json", json_, "write the figures as JSON to this file");
    sessions_->add_option("--csv", csv_, "write the figures as CSV to this file");
    sessions_->add_option("--plot", plot_, "draw the figures per day into this PNG or SVG file");

    merge_ = sim_->add_subcommand(
        "merge", "put together the parts that runs with --shard I/N wrote: the figures of the "
                 "whole run, as one run without --shard gives them");
    // Being required, the list holds at least one file, which lets `runMerge` take its first
    // element without asking.
    merge_->add_option("parts", parts_, "the part files, every I of one N once")->required();
    merge_->add_option("--json", json_, "write the figures as JSON to this file");
    merge_->add_option("--csv", csv_, "write the figures as CSV to this file");
    merge_->add_option("--plot", plot_, "draw the figures per level into this PNG or SVG file");
}

// Checks what the parser could not and fills the option struct of the subcommand given. It throws
// on the first problem, before anything is played, so a mistake does not cost a long run.
void SimCommand::prepare() {
    // merge has no `--shard`, so for it the shard keeps its default and `report` goes on to the
    // figures instead of writing a part.
    if (!shard_.empty()) shardOf_ = parseShard(shard_);
    if (!shardOf_.whole() && json_.empty())
        throw std::invalid_argument("--shard writes its part to the file --json names");
    if (!shardOf_.whole() && (!csv_.empty() || !plot_.empty()))
        throw std::invalid_argument("--shard writes only its part (--json); the table, --csv "
                                    "and --plot come from gyrix sim merge");
    // Without a changed folder both sides of the comparison would be the same run on the game's
    // own data.
    if (compare_ && sceneDir_.empty())
        throw std::invalid_argument("--compare needs --scene-dir, the changed scene data");
    // merge plays nothing and takes the limit from the arguments stored in the parts, so no text
    // is parsed for it.
    double limit = merge_->parsed() ? 0 : parseLimit(limit_);
    if (battles_->parsed()) {
        BattlesOptions& o = battlesOptions_;
        std::tie(o.firstLevel, o.lastLevel) = parseLevelRange(levels_);
        o.runs = runs_;
        // A fixed board and boards taken from simulated players exclude each other. Both are
        // emptied first and then one is set: "15x12" fills the board, while "campaign:coins" loses
        // its nine-letter prefix and leaves "coins" to be parsed as a policy.
        o.board.clear();
        playersPolicy_.reset();
        if (board_.starts_with(kPlayersBoard))
            playersPolicy_ = parsePolicy(board_.substr(kPlayersBoard.size()));
        else
            o.board = parseBoard(board_);
        o.threads = threads_;
        o.limitSeconds = limit;
        o.shard = shardOf_;
    } else if (sessions_->parsed()) {
        SessionsOptions& o = sessionsOptions_;
        o.players = players_;
        o.days = days_;
        o.threads = threads_;
        o.shard = shardOf_;
        o.profile = profile_;
        checkPolicy(o.policy);
        if (!profile_.empty()) requireFile("--profile", profile_);
        o.variants.clear();
        for (const std::string& file : remotes_) {
            requireFile("--remote", file);
            std::ifstream in(file);
            nlohmann::json values = nlohmann::json::parse(in, nullptr, false);
            if (!in || values.is_discarded() || !values.is_object())
                throw std::invalid_argument("--remote " + file +
                                            ": not a JSON object of remote values");
            // The label starts as the bare file name: "a/fast.json" and "b/fast.json" both become
            // "fast", and the loops below then give each its path. They compare the file names
            // again, not the labels, because labels change on the way. One variant is added per
            // file, so index i means the same in both lists.
            o.variants.emplace_back(std::filesystem::path(file).stem().string(), values);
        }
        // Two files of one name in different folders are told apart by their paths.
        for (size_t i = 0; i < o.variants.size(); ++i)
            for (size_t j = 0; j < o.variants.size(); ++j)
                if (i != j && std::filesystem::path(remotes_[i]).stem() ==
                                  std::filesystem::path(remotes_[j]).stem())
                    o.variants[i].first = remotes_[i];
        // An empty object overrides nothing, and it gives the run one variant to play and a label
        // to print.
        if (o.variants.empty()) o.variants.emplace_back("app values", nlohmann::json::object());
    } else if (campaign_->parsed()) {
        CampaignOptions& o = campaignOptions_;
        o.players = players_;
        o.levels = campaignLevels_;
        o.attempts = attempts_;
        o.policy = parsePolicy(policy_);
        o.threads = threads_;
        o.limitSeconds = limit;
        o.shard = shardOf_;
    }
    // Output names are checked ahead of the play, so one that is refused ends the command now and
    // not after the simulation.
    if (!plot_.empty()) checkPlotFile(plot_);
    for (const std::string* file : {&json_, &csv_})
        if (!file->empty()) checkOutputFile(*file);
}

// The runs asked for: the changed scene data, after the data the game reads
// when comparing. `simulate` runs on one scene folder ("" for the game's).
std::vector<SimCommand::Part> SimCommand::simulate(const Simulate& simulate) const {
    // The order of the runs is relied on later: `show` takes the first as base and the CSV takes
    // the last. With `--scene-dir new --compare` the folders are "" and "new"; with `--scene-dir
    // new` alone just "new"; with neither just "". The empty name is replaced by the real folder
    // in the label only.
    std::vector<Part> runs;
    for (const std::string& dir :
         compare_ ? std::vector<std::string>{"", sceneDir_} : std::vector{sceneDir_})
        runs.push_back({dir.empty() ? sceneDirectory().string() : dir, simulate(dir)});
    return runs;
}

// What identifies a run, stored in each part and compared by merge for equality. A new option that
// changes the results belongs here, or parts of different runs would be added together. Threads,
// shard and output files stay out, as they may differ between parts of one run. Paths count as
// text, so two spellings of one folder do not match.
nlohmann::json SimCommand::arguments(const std::string& command) const {
    nlohmann::json common = {{"sceneDir", sceneDir_}, {"compare", compare_}};
    if (command == "battles") {
        const BattlesOptions& o = battlesOptions_;
        common.update({{"levels", {o.firstLevel, o.lastLevel}},
                       {"runs", o.runs},
                       {"board", board_},
                       {"limit", o.limitSeconds}});
    } else if (command == "sessions") {
        const SessionsOptions& o = sessionsOptions_;
        const SessionPolicy& p = o.policy;
        nlohmann::json variants = nlohmann::json::array();
        for (auto& [label, values] : o.variants)
            variants.push_back({{"label", label}, {"values", values}});
        // Replaces the common object instead of adding to it, since scene folder and comparison do
        // not apply to sessions.
        common = {{"players", o.players},
                  {"days", o.days},
                  {"variants", variants},
                  {"profile", o.profile.string()},
                  {"policy",
                   {{"sessionsPerDay", p.sessionsPerDay},
                    {"levelsPerSession", p.levelsPerSession},
                    {"minutesPerSession", p.minutesPerSession},
                    {"videoChance", p.videoChance},
                    {"breakChance", p.breakChance},
                    {"breakSeconds", p.breakSeconds},
                    {"patienceAds", p.patienceAds},
                    {"patienceSeconds", p.patienceSeconds}}}};
    } else {
        const CampaignOptions& o = campaignOptions_;
        common.update({{"players", o.players},
                       {"levels", o.levels},
                       {"attempts", o.attempts},
                       {"policy", policyName(o.policy)},
                       {"limit", o.limitSeconds}});
    }
    return common;
}

// Relies on `prepare` having insisted on `--json` for a shard. The keys written here are the ones
// `readPart` asks for, so the two change together.
void SimCommand::writePart(const std::string& command, const std::vector<Part>& runs) const {
    nlohmann::json part = {{"part", {shardOf_.index, shardOf_.count}},
                           {"command", command},
                           {"arguments", arguments(command)},
                           {"runs", nlohmann::json::array()}};
    for (const Part& run : runs)
        part["runs"].push_back({{"label", run.label}, {"tally", run.tally}});
    writeOutputFile(json_, part.dump() + "\n");
    std::cout << "gyrix sim: part " << shardOf_.index << "/" << shardOf_.count << " written to "
              << json_ << "; put the parts together with gyrix sim merge\n";
}

// The arguments come in as a parameter because after a merge the option structs hold nothing of
// the run; player count, days, policy and variant names then come from the part files.
void SimCommand::report(const std::string& command, const nlohmann::json& args,
                        const std::vector<Part>& runs) const {
    if (!shardOf_.whole()) return writePart(command, runs);
    std::vector<nlohmann::json> tallies;
    std::vector<std::string> labels;
    for (const Part& run : runs)
        tallies.push_back(run.tally), labels.push_back(run.label);
    Outputs outputs{json_, plot_};
    OutputWriter writer;
    if (command == "battles") {
        auto levels = summaries<LevelSummary, BattlesTally>(tallies, labels);
        show(levels,
             Reports<LevelSummary>{printBattlesTable, printBattlesComparison, battlesJson,
                                   battlesPlot},
             outputs, writer);
        if (!csv_.empty())
            writer.write([&] {
                std::ostringstream csv;
                // The last run is the changed scene data when comparing and the sole run
                // otherwise, so the CSV holds one run, unlike the JSON and the plot.
                writeBattlesCsv(csv, levels.back().levels);
                writeOutputFile(csv_, csv.str());
            });
    } else if (command == "sessions") {
        // Sessions have a single run whose tally already contains the variants, so only the first
        // entry is read.
        SessionsTally tally = SessionsTally::fromJson(tallies.at(0));
        std::vector<std::string> names;
        // Names follow the order of the variants in the arguments, which is also the order of the
        // tally's outer list.
        for (const nlohmann::json& v : args.at("variants"))
            names.push_back(v.at("label").get<std::string>());
        std::cout << args.at("players").get<int>() << " players, " << args.at("days").get<int>()
                  << " days\n";
        printSessionsTable(std::cout, tally, names);
        std::cout << std::flush;
        if (!json_.empty())
            writer.write(
                [&] { writeOutputFile(json_, sessionsJson(tally, names).dump(2) + "\n"); });
        if (!csv_.empty())
            writer.write([&] {
                std::ostringstream csv;
                writeSessionsCsv(csv, tally, names);
                writeOutputFile(csv_, csv.str());
            });
        if (!plot_.empty()) writer.write([&] { writePlot(plot_, sessionsPlot(tally, names)); });
    } else {
        std::cout << "policy " << args.at("policy").get<std::string>() << ", "
                  << args.at("players").get<int>() << " players\n";
        auto levels = summaries<CampaignLevel, CampaignTally>(tallies, labels);
        show(levels,
             Reports<CampaignLevel>{printCampaignTable, printCampaignComparison, campaignJson,
                                    campaignPlot},
             outputs, writer);
        if (!csv_.empty())
            writer.write([&] {
                std::ostringstream csv;
                writeCampaignCsv(csv, levels.back().levels);
                writeOutputFile(csv_, csv.str());
            });
    }
    // Comes after every output has had its attempt; a throw here makes `run` return 1 unless the
    // reason is gone.
    writer.finish();
}

int SimCommand::runBattles() {
    // A copy, because this method is const-minded about the prepared options: the scene folder and
    // the boards are set anew for each run.
    BattlesOptions options = battlesOptions_;
    auto runs = simulate([&](const std::string& dir) {
        options.sceneDir = dir;
        if (playersPolicy_) {
            // Every shard plays the same players, so every shard has the same boards.
            CampaignOptions players;
            players.players = kBoardPlayers;
            players.levels = options.lastLevel;
            players.policy = *playersPolicy_;
            players.threads = threads_;
            players.limitSeconds = options.limitSeconds;
            players.sceneDir = dir;
            // Worked out again for each scene folder, since the changed data may alter how far
            // players get and what they bring. The campaign goes up to the last level asked for,
            // so later levels of the range have boards too.
            options.boardOfLevel = playerBoards(players, progressStream());
        }
        // The qualified name reaches the free function; without it the member function of the same
        // name would be found.
        return gyrix::runBattles(options, progressStream()).toJson();
    });
    report("battles", arguments("battles"), runs);
    return 0;
}

int SimCommand::runCampaign() {
    CampaignOptions options = campaignOptions_;
    auto runs = simulate([&](const std::string& dir) {
        options.sceneDir = dir;
        return gyrix::runCampaign(options, progressStream()).toJson();
    });
    report("campaign", arguments("campaign"), runs);
    return 0;
}

int SimCommand::runSessions() {
    // One part with a fixed label: variants are compared inside the tally and not as separate
    // runs.
    std::vector<Part> runs{
        {"sessions", gyrix::runSessions(sessionsOptions_, progressStream()).toJson()}};
    report("sessions", arguments("sessions"), runs);
    return 0;
}

// Accepts the parts in whatever order they are given, but insists on a complete set from one run
// before adding anything up. With a count of 3 it needs indexes 0, 1 and 2 once each.
int SimCommand::runMerge() {
    std::vector<nlohmann::json> parts;
    for (const std::string& file : parts_)
        parts.push_back(readPart(file));
    const nlohmann::json& first = parts.front();
    int count = first["part"].at(1).get<int>();
    // Remembers which file supplied each index; an empty name means none has so far. A negative
    // count gives an empty list, and the range check below then refuses every index before the
    // list is touched.
    std::vector<std::string> seen(size_t(std::max(count, 0)));
    for (size_t i = 0; i < parts.size(); ++i) {
        const nlohmann::json& p = parts[i];
        // Equal numbers of runs also matter to `sumParts`, which uses the first part's run indexes
        // on all the others.
        if (p["command"] != first["command"] || p["arguments"] != first["arguments"] ||
            p["part"].at(1) != first["part"].at(1) || p["runs"].size() != first["runs"].size())
            throw std::invalid_argument("merge: " + parts_[i] + " is a part of another run than " +
                                        parts_[0]);
        int index = p["part"].at(0).get<int>();
        if (index < 0 || index >= count)
            throw std::runtime_error("merge: " + parts_[i] + " is damaged");
        if (!seen[size_t(index)].empty())
            throw std::invalid_argument("merge: " + parts_[i] + " and " + seen[size_t(index)] +
                                        " are both part " + std::to_string(index) + "/" +
                                        std::to_string(count));
        seen[size_t(index)] = parts_[i];
    }
    // A gap has to stop the merge, because the sum would still look plausible while lacking the
    // seeds of that shard.
    for (int i = 0; i < count; ++i)
        if (seen[size_t(i)].empty())
            throw std::invalid_argument("merge: part " + std::to_string(i) + "/" +
                                        std::to_string(count) + " is missing");
    std::string command = first["command"].get<std::string>();
    report(command, first["arguments"], sumParts(command, parts));
    return 0;
}

// Adds run r of one part to run r of the others, so with a comparison base and variant stay apart.
// Labels come from the first part. A command other than sessions or battles is read as a campaign.
std::vector<SimCommand::Part> SimCommand::sumParts(const std::string& command,
                                                   const std::vector<nlohmann::json>& parts) {
    std::vector<Part> runs;
    const nlohmann::json& first = parts.front();
    for (size_t r = 0; r < first["runs"].size(); ++r) {
        Part run{first["runs"][r].at("label").get<std::string>(), {}};
        if (command == "sessions") {
            SessionsTally sum;
            for (const nlohmann::json& p : parts)
                sum.add(SessionsTally::fromJson(p["runs"][r].at("tally")));
            run.tally = sum.toJson();
        } else if (command == "battles") {
            BattlesTally sum;
            for (const nlohmann::json& p : parts)
                sum.add(BattlesTally::fromJson(p["runs"][r].at("tally")));
            run.tally = sum.toJson();
        } else {
            CampaignTally sum;
            for (const nlohmann::json& p : parts)
                sum.add(CampaignTally::fromJson(p["runs"][r].at("tally")));
            run.tally = sum.toJson();
        }
        runs.push_back(run);
    }
    return runs;
}

// Returns the exit code: 0 when done, 2 when the request itself is at fault, 1 when the work
// failed. Whatever `prepare` throws counts as 2; later only std::invalid_argument does, such as
// parts of different runs.
int SimCommand::run() {
    Log::get().addSink(std::make_shared<ErrorSink>());
    try {
        prepare();
    } catch (const std::exception& e) {
        std::cerr << "gyrix sim: " << e.what() << '\n';
        return 2;
    }
    try {
        if (merge_->parsed()) return runMerge();
        if (sessions_->parsed()) return runSessions();
        return battles_->parsed() ? runBattles() : runCampaign();
    } catch (const std::invalid_argument& e) {
        // The specific handlers stand before the one for std::exception, which would otherwise
        // catch these too and turn this code into 1.
        std::cerr << "gyrix sim: " << e.what() << '\n';
        return 2;
    } catch (const nlohmann::json::exception& e) {
        // Only merge reads JSON: a part file that holds something else.
        std::cerr << "gyrix sim: merge: a part is damaged: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "gyrix sim: " << e.what() << '\n';
        return 1;
    }
}

} // namespace gyrix
