#pragma once

#include "sim/Battles.h"
#include "sim/Campaign.h"
#include "sim/SimPlot.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gyrix {

// The battle figures per level for people (a table), tools (JSON, CSV).
void printBattlesTable(std::ostream& out, const std::vector<LevelSummary>& levels);
nlohmann::json battlesJson(const std::vector<LevelSummary>& levels);
void writeBattlesCsv(std::ostream& out, const std::vector<LevelSummary>& levels);

// The campaign figures per level.
void printCampaignTable(std::ostream& out, const std::vector<CampaignLevel>& levels);
nlohmann::json campaignJson(const std::vector<CampaignLevel>& levels);
void writeCampaignCsv(std::ostream& out, const std::vector<CampaignLevel>& levels);

// One simulation's figures per level, with the name of the scene data it
// played (for a comparison).
template <class Level> struct LabelledRun {
    std::string label;
    std::vector<Level> levels;
};

// Two runs side by side, level by level: the figures that tell a change
// (win rate, payout or coins, length or players stuck) of each and their
// difference; "-" where a run has no such level.
void printBattlesComparison(std::ostream& out, const LabelledRun<LevelSummary>& base,
                            const LabelledRun<LevelSummary>& variant);
void printCampaignComparison(std::ostream& out, const LabelledRun<CampaignLevel>& base,
                             const LabelledRun<CampaignLevel>& variant);

// Win rate (with its interval) and mean payout per level, a curve per run.
std::vector<PlotPanel> battlesPlot(const std::vector<LabelledRun<LevelSummary>>& runs);
// Win rate (with its interval) and coins on arrival per level, a curve per run.
std::vector<PlotPanel> campaignPlot(const std::vector<LabelledRun<CampaignLevel>>& runs);

} // namespace gyrix
