#pragma once

#include "app/SessionSim.h"
#include "sim/SimReport.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>

namespace gyrix {

// `gyrix sim battles|campaign|merge ...`: the balancing simulator. Adds the
// subcommand to `cli`; after parsing, run() does what was asked for and
// returns the exit code: 0, 1 when the run failed (a scene that cannot be
// played, an output that cannot be written), 2 for arguments that cannot
// run (said on one line).
struct SimCommand {
    explicit SimCommand(CLI::App& cli);
    bool chosen() const { return sim_->parsed(); }
    int run();
    // Reads the parsed arguments into what the run needs, touching nothing
    // but the outputs' folders; throws std::invalid_argument with what
    // cannot run. run() calls it first.
    void prepare();

private:
    // One simulation's tally (as JSON) with the name of the scene data it played.
    struct Part {
        std::string label;
        nlohmann::json tally;
    };
    using Simulate = std::function<nlohmann::json(const std::string& sceneDir)>;
    std::vector<Part> simulate(const Simulate& simulate) const;
    // The finished runs of a command: the table, and the outputs asked for.
    void report(const std::string& command, const nlohmann::json& arguments,
                const std::vector<Part>& runs) const;
    void writePart(const std::string& command, const std::vector<Part>& runs) const;
    nlohmann::json arguments(const std::string& command) const;
    int runBattles();
    int runCampaign();
    int runSessions();
    int runMerge();
    // The runs of the parts added up, run by run.
    static std::vector<Part> sumParts(const std::string& command,
                                      const std::vector<nlohmann::json>& parts);

    CLI::App* sim_;
    CLI::App* battles_;
    CLI::App* campaign_;
    CLI::App* sessions_;
    CLI::App* merge_;
    std::string levels_ = "1-20";
    int runs_ = 100;
    std::string board_ = "campaign:coins";
    int threads_ = 0;
    std::string limit_ = "120";
    std::string sceneDir_;
    bool compare_ = false;
    std::string json_, csv_, plot_, shard_;
    int players_ = 100;
    int campaignLevels_ = 30;
    std::string policy_ = "coins";
    int attempts_ = 0;
    std::vector<std::string> parts_;
    int days_ = 7;
    std::vector<std::string> remotes_;
    std::string profile_;

    // What prepare() read.
    BattlesOptions battlesOptions_;
    std::optional<Policy> playersPolicy_; // --board campaign:POLICY
    CampaignOptions campaignOptions_;
    SessionsOptions sessionsOptions_;
    Shard shardOf_;
};

} // namespace gyrix
