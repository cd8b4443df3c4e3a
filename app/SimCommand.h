#pragma once

#include "sim/SimReport.h"

#include <CLI/CLI.hpp>

namespace gyrix {

// `gyrix sim battles ...` and `gyrix sim campaign ...`: the balancing
// simulator. Adds the subcommand to `cli`; after parsing, run() does what was
// asked for and returns the exit code.
struct SimCommand {
    explicit SimCommand(CLI::App& cli);
    bool chosen() const { return sim_->parsed(); }
    int run();

private:
    int runBattles();
    int runCampaign();
    template <class Level> struct Reports {
        void (*table)(std::ostream&, const std::vector<Level>&);
        void (*comparison)(std::ostream&, const LabelledRun<Level>&, const LabelledRun<Level>&);
        nlohmann::json (*json)(const std::vector<Level>&);
        std::vector<PlotPanel> (*plot)(const std::vector<LabelledRun<Level>>&);
    };
    template <class Level, class Simulate>
    std::vector<LabelledRun<Level>> simulateRuns(Simulate simulate) const;
    template <class Level>
    void report(const std::vector<LabelledRun<Level>>& runs, const Reports<Level>& r) const;

    CLI::App* sim_;
    CLI::App* battles_;
    CLI::App* campaign_;
    std::string levels_ = "1-20";
    int runs_ = 100;
    std::string board_;
    int threads_ = 0;
    double limit_ = 120;
    std::string sceneDir_;
    bool compare_ = false;
    std::string json_, csv_, plot_;
    int players_ = 100;
    int campaignLevels_ = 30;
    std::string policy_ = "coins";
    int attempts_ = 0;
};

} // namespace gyrix
