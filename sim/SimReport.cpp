#include "sim/SimReport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace gyrix {

namespace {

std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

} // namespace

void printBattlesTable(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "level  runs  win %  (95 % interval)  mean s  p95 s  mean payout  units lost  cut off\n";
    for (const LevelSummary& s : levels)
        out << format("%5d %5d %6.1f  (%5.1f - %5.1f)  %6.1f %6.1f %12.0f %11.2f %8d\n", s.level,
                      s.runs, 100 * s.rate(), 100 * s.winRate.low, 100 * s.winRate.high,
                      s.meanSeconds, s.p95Seconds, s.meanPayout, s.meanUnitsLost, s.timeouts);
}

nlohmann::json battlesJson(const std::vector<LevelSummary>& levels) {
    nlohmann::json out = nlohmann::json::array();
    for (const LevelSummary& s : levels)
        out.push_back({{"level", s.level},
                       {"runs", s.runs},
                       {"wins", s.wins},
                       {"winRate", s.rate()},
                       {"winRateLow", s.winRate.low},
                       {"winRateHigh", s.winRate.high},
                       {"meanSeconds", s.meanSeconds},
                       {"p95Seconds", s.p95Seconds},
                       {"meanPayout", s.meanPayout},
                       {"meanUnitsLost", s.meanUnitsLost},
                       {"timeouts", s.timeouts}});
    return out;
}

void writeBattlesCsv(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "level,runs,wins,win_rate,win_rate_low,win_rate_high,mean_seconds,p95_seconds,"
           "mean_payout,mean_units_lost,timeouts\n";
    for (const LevelSummary& s : levels)
        out << format("%d,%d,%d,%.6f,%.6f,%.6f,%.4f,%.4f,%.2f,%.4f,%d\n", s.level, s.runs, s.wins,
                      s.rate(), s.winRate.low, s.winRate.high, s.meanSeconds, s.p95Seconds,
                      s.meanPayout, s.meanUnitsLost, s.timeouts);
}

void printCampaignTable(std::ostream& out, const std::vector<CampaignLevel>& levels) {
    out << "level  players  tries  win %  (95 % interval)  coins on arrival  strength  top unit  "
           "offers  stuck\n";
    for (const CampaignLevel& l : levels)
        out << format("%5d %8d %6d %6.1f  (%5.1f - %5.1f) %17.0f %9.1f %9.2f %7d %6d\n", l.level,
                      l.players, l.attempts, 100 * l.rate(), 100 * l.winRate.low,
                      100 * l.winRate.high, l.meanCoins, l.meanStrength, l.meanTopUnit, l.offers,
                      l.stuck);
}

nlohmann::json campaignJson(const std::vector<CampaignLevel>& levels) {
    nlohmann::json out = nlohmann::json::array();
    for (const CampaignLevel& l : levels)
        out.push_back({{"level", l.level},
                       {"players", l.players},
                       {"attempts", l.attempts},
                       {"wins", l.wins},
                       {"winRate", l.rate()},
                       {"winRateLow", l.winRate.low},
                       {"winRateHigh", l.winRate.high},
                       {"timeouts", l.timeouts},
                       {"meanCoinsOnArrival", l.meanCoins},
                       {"meanStrength", l.meanStrength},
                       {"meanTopUnit", l.meanTopUnit},
                       {"offers", l.offers},
                       {"stuck", l.stuck}});
    return out;
}

namespace {

// The win-rate curve of levels that have `rate()` and `winRate`, in per cent.
template <class Level> PlotSeries winRateSeries(const std::vector<Level>& levels) {
    PlotSeries s{"win rate", {}, {}, {}, {}};
    for (const Level& l : levels) {
        s.x.push_back(l.level);
        s.y.push_back(100 * l.rate());
        s.low.push_back(100 * l.winRate.low);
        s.high.push_back(100 * l.winRate.high);
    }
    return s;
}

} // namespace

std::vector<PlotPanel> battlesPlot(const std::vector<LevelSummary>& levels) {
    PlotSeries payout{"payout", {}, {}, {}, {}};
    for (const LevelSummary& l : levels) {
        payout.x.push_back(l.level);
        payout.y.push_back(l.meanPayout);
    }
    return {{"Win rate per level (95 % interval)", "win %", {winRateSeries(levels)}},
            {"Mean payout per level", "coins", {payout}}};
}

std::vector<PlotPanel> campaignPlot(const std::vector<CampaignLevel>& levels) {
    PlotSeries coins{"coins", {}, {}, {}, {}};
    for (const CampaignLevel& l : levels) {
        coins.x.push_back(l.level);
        coins.y.push_back(l.meanCoins);
    }
    return {{"Win rate per level (95 % interval)", "win %", {winRateSeries(levels)}},
            {"Mean coins on arrival at each level", "coins", {coins}}};
}

void writeFile(const std::string& file, const std::string& text) {
    std::filesystem::path path(file), part(file + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw std::runtime_error("cannot write " + file);
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        throw std::runtime_error("cannot write " + file + ": " + ec.message());
    }
}

} // namespace gyrix
