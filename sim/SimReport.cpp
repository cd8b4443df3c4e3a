/*
 * Turns per-level figures of battles and campaigns into text tables, JSON, CSV, side-by-side
 * comparisons and plot panels. Battles and campaigns go through the same templates for comparisons
 * and plots, which take the figures to show as plain function pointers, so the two level types
 * need no common base. Rates are stored as fractions: tables, comparisons and plots multiply them
 * by 100, while JSON and CSV keep them as they are.
 */
#include "sim/SimReport.h"

#include <array>
#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>

namespace gyrix {

namespace {

// The values pass through C varargs, which convert nothing to fit the pattern: each must match its
// conversion. Hence the callers' casts to long long for %lld and c_str() for %s. At most 255
// characters of the result are kept.
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

} // namespace

void printBattlesTable(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "level  runs  win %  (95 % interval)  mean s  p95 s  mean payout  units lost  cut off  "
           "board\n";
    for (const LevelSummary& s : levels)
        out << format("%5d %5lld %6.1f  (%5.1f - %5.1f)  %6.1f %6.1f %12.0f %11.2f %8lld  %s\n",
                      s.level, (long long)s.runs, 100 * s.rate(), 100 * s.winRate.low,
                      100 * s.winRate.high, s.meanSeconds, s.p95Seconds, s.meanPayout,
                      s.meanUnitsLost, (long long)s.timeouts, s.board.c_str());
}

nlohmann::json battlesJson(const std::vector<LevelSummary>& levels) {
    // Made an array explicitly, so that no levels give [] rather than null.
    nlohmann::json out = nlohmann::json::array();
    for (const LevelSummary& s : levels)
        out.push_back({{"level", s.level},
                       {"board", s.board},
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

// Header and row pattern list the same twelve columns in the same order; a new figure has to go
// into the header, the pattern and the arguments at the same place. Rates stay fractions with six
// decimals, so 52.5 % is written as 0.525000.
void writeBattlesCsv(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "level,runs,wins,win_rate,win_rate_low,win_rate_high,mean_seconds,p95_seconds,"
           "mean_payout,mean_units_lost,timeouts,board\n";
    for (const LevelSummary& s : levels)
        out << format("%d,%lld,%lld,%.6f,%.6f,%.6f,%.4f,%.4f,%.2f,%.4f,%lld,%s\n", s.level,
                      (long long)s.runs, (long long)s.wins, s.rate(), s.winRate.low, s.winRate.high,
                      s.meanSeconds, s.p95Seconds, s.meanPayout, s.meanUnitsLost,
                      (long long)s.timeouts, s.board.c_str());
}

// Leaves out wins and timeouts, which campaignJson and writeCampaignCsv do give.
void printCampaignTable(std::ostream& out, const std::vector<CampaignLevel>& levels) {
    out << "level  players  tries  win %  (95 % interval)  coins on arrival  strength  top unit  "
           "offers  stuck\n";
    for (const CampaignLevel& l : levels)
        out << format("%5d %8lld %6lld %6.1f  (%5.1f - %5.1f) %17.0f %9.1f %9.2f %7lld %6lld\n",
                      l.level, (long long)l.players, (long long)l.attempts, 100 * l.rate(),
                      100 * l.winRate.low, 100 * l.winRate.high, l.meanCoins, l.meanStrength,
                      l.meanTopUnit, (long long)l.offers, (long long)l.stuck);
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

// As in writeBattlesCsv, the header, the pattern and the arguments must keep one common order,
// here of thirteen columns.
void writeCampaignCsv(std::ostream& out, const std::vector<CampaignLevel>& levels) {
    out << "level,players,attempts,wins,win_rate,win_rate_low,win_rate_high,timeouts,"
           "mean_coins_on_arrival,mean_strength,mean_top_unit,offers,stuck\n";
    for (const CampaignLevel& l : levels)
        out << format("%d,%lld,%lld,%lld,%.6f,%.6f,%.6f,%lld,%.2f,%.4f,%.4f,%lld,%lld\n", l.level,
                      (long long)l.players, (long long)l.attempts, (long long)l.wins, l.rate(),
                      l.winRate.low, l.winRate.high, (long long)l.timeouts, l.meanCoins,
                      l.meanStrength, l.meanTopUnit, (long long)l.offers, (long long)l.stuck);
}

namespace {

// Makes one curve with a point per level, in the order of the run's levels. Without an interval,
// `low` and `high` stay empty, which drawPanel takes as no error bars. The interval is that of the
// win rate in percent, so `value` must return the win rate in percent too when it is asked for.
template <class Level>
PlotSeries series(const LabelledRun<Level>& run, double (*value)(const Level&), bool withInterval) {
    PlotSeries s{run.label, {}, {}, {}, {}};
    for (const Level& l : run.levels) {
        s.x.push_back(l.level);
        s.y.push_back(value(l));
        if (!withInterval) continue;
        s.low.push_back(100 * l.winRate.low);
        s.high.push_back(100 * l.winRate.high);
    }
    return s;
}

// Both panels get their curves in the order of `runs`. drawPanel picks colours by position, so a
// run has the same colour in both.
template <class Level>
std::vector<PlotPanel> plot(const std::vector<LabelledRun<Level>>& runs, const char* secondTitle,
                            double (*second)(const Level&)) {
    PlotPanel win{"Win rate per level, % (95 % interval)", "level", {}};
    PlotPanel other{secondTitle, "level", {}};
    for (const LabelledRun<Level>& run : runs) {
        // Level is named here because it cannot be deduced through a lambda; once it is given, the
        // lambda converts to the function pointer. `second` is a function pointer already and
        // needs no such help.
        win.series.push_back(series<Level>(
            run, [](const Level& l) { return 100 * l.rate(); }, true));
        other.series.push_back(series(run, second, false));
    }
    return {win, other};
}

// Three cells of 10 characters and the two spaces between them make 32, the width the column's
// name is padded to. A format of another width would shift the rest of the row.
struct Column {
    const char* name;
    const char* format; // of one value, 10 characters wide
};

// Prints, per level of either run, each column's base value, variant value
// and difference.
template <class Level, size_t N>
void printComparison(std::ostream& out, const LabelledRun<Level>& base,
                     const LabelledRun<Level>& variant, const std::array<Column, N>& columns,
                     std::array<double, N> (*values)(const Level&)) {
    out << "base:    " << base.label << "\nvariant: " << variant.label << "\nlevel";
    for (const Column& c : columns)
        out << format(" | %-32s", c.name);
    out << "\n     ";
    for (size_t i = 0; i < N; ++i)
        out << " | " << format("%10s %10s %10s", "base", "variant", "change");
    out << '\n';
    // Joins the runs by level number, in ascending order, whatever order each came in. A level
    // that only one run has leaves the other pointer null. The pointers lead into the callers'
    // vectors, which must not change while the table is printed.
    std::map<int, std::pair<const Level*, const Level*>> rows;
    for (const Level& l : base.levels)
        rows[l.level].first = &l;
    for (const Level& l : variant.levels)
        rows[l.level].second = &l;
    for (auto& [level, pair] : rows) {
        out << format("%5d", level);
        for (size_t i = 0; i < N; ++i) {
            // Index i picks both the column's format and its value, so `columns` and the array
            // from `values` must be in the same order.
            auto cell = [&](const Level* l) {
                return l ? format(columns[i].format, values(*l)[i]) : format("%10s", "-");
            };
            // The change is variant minus base, with its sign, and needs both runs. It is taken
            // from the unrounded values and keeps one decimal in every column: payouts of 1000.4
            // and 1000.9 show as 1000 and 1001 with a change of +0.5.
            std::string change =
                pair.first && pair.second
                    ? format("%+10.1f", values(*pair.second)[i] - values(*pair.first)[i])
                    : format("%10s", "-");
            out << " | " << cell(pair.first) << ' ' << cell(pair.second) << ' ' << change;
        }
        out << '\n';
    }
}

} // namespace

void printBattlesComparison(std::ostream& out, const LabelledRun<LevelSummary>& base,
                            const LabelledRun<LevelSummary>& variant) {
    // The template arguments are spelled out because neither the braced columns nor the lambda
    // would let them be deduced. The 3 must match both lists.
    printComparison<LevelSummary, 3>(
        out, base, variant,
        {Column{"win %", "%10.1f"}, Column{"mean payout", "%10.0f"}, Column{"mean s", "%10.1f"}},
        [](const LevelSummary& l) {
            return std::array<double, 3>{100 * l.rate(), l.meanPayout, l.meanSeconds};
        });
}

void printCampaignComparison(std::ostream& out, const LabelledRun<CampaignLevel>& base,
                             const LabelledRun<CampaignLevel>& variant) {
    printComparison<CampaignLevel, 3>(
        out, base, variant,
        {Column{"win %", "%10.1f"}, Column{"coins on arrival", "%10.0f"},
         Column{"stuck", "%10.0f"}},
        [](const CampaignLevel& l) {
            // `stuck` is a count; the cast lets it into the array of doubles, where braces refuse
            // a narrowing conversion, and suits its %10.0f format.
            return std::array<double, 3>{100 * l.rate(), l.meanCoins, double(l.stuck)};
        });
}

std::vector<PlotPanel> battlesPlot(const std::vector<LabelledRun<LevelSummary>>& runs) {
    return plot<LevelSummary>(runs, "Mean payout per level, coins",
                              [](const LevelSummary& l) { return l.meanPayout; });
}

std::vector<PlotPanel> campaignPlot(const std::vector<LabelledRun<CampaignLevel>>& runs) {
    return plot<CampaignLevel>(runs, "Mean coins on arrival at each level",
                               [](const CampaignLevel& l) { return l.meanCoins; });
}

} // namespace gyrix
