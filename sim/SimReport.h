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

// Win rate (with its interval) and mean payout per level.
std::vector<PlotPanel> battlesPlot(const std::vector<LevelSummary>& levels);
// Win rate (with its interval) and coins on arrival per level.
std::vector<PlotPanel> campaignPlot(const std::vector<CampaignLevel>& levels);

// Writes `text` to `file`, replacing it only once all is written; throws
// with the reason when it cannot.
void writeFile(const std::string& file, const std::string& text);

} // namespace gyrix
