#pragma once

#include "sim/Parallel.h"
#include "sim/SimPlot.h"
#include "sim/Stats.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gyrix {

// How a simulated player plays sessions of the whole app (splash, consent,
// remote values, the ad networks' stand-ins, every ad placement). Within a
// session it plays as `sim campaign`'s coins policy does, with taps: buys
// while the coins allow, merges equal units, fights; and each video offer
// it meets (the daily reward doubled, the power-up unit, the unit-level
// upgrade, a unit for a video once the coins are spent, the outcome
// multiplier) it takes with `videoChance`. The profile's viewer watches
// every full-screen ad to its end.
struct SessionPolicy {
    int sessionsPerDay = 3;       // each a start of the app from cold
    int levelsPerSession = 3;     // the session ends after this many levels...
    double minutesPerSession = 8; // ...or after the level under way at this many game minutes
    double videoChance = 0.5;     // of taking an offered video
    double breakChance = 0.25;    // after a level: the app goes to the background
    double breakSeconds = 45;     // and returns this much later, in the same session
    // The patience rule, an assumption for trying trade-offs and not a fact
    // about players: with patienceAds > 0, a player shown that many
    // full-screen ads within patienceSeconds of game time closes the app at
    // once and plays no more.
    int patienceAds = 0;
    double patienceSeconds = 120;
};

// Throws naming the first parameter out of its range.
void checkPolicy(const SessionPolicy& policy);

struct SessionsOptions {
    int players = 100; // seeds 1..players
    int days = 7;
    SessionPolicy policy;
    // The variants of remote values, by label: every player plays each.
    std::vector<std::pair<std::string, nlohmann::json>> variants;
    std::filesystem::path profile; // the device profile under the variants; empty: defaults
    int threads = 0;
    Shard shard; // the players to play
};

// One day of one variant, counted in whole numbers (revenue in millionths),
// so that tallies of threads or shards add up exactly.
struct DayTally {
    int64_t players = 0;                        // still playing that day
    int64_t sessions = 0;                       // played that day
    Tally levels;                               // the level each player stood on at the day's end
    std::map<std::string, int64_t> impressions; // paid impressions by format
    Tally fullScreenPerSession;                 // full-screen impressions in each session
    Tally gapMillis; // game time between two full-screen impressions of one session
    std::map<std::string, std::pair<int64_t, int64_t>> offers; // placement: offered, taken
    int64_t revenueMicros = 0;                                 // the stand-ins' paid values
    std::map<std::string, int64_t> events;                     // analytics events by name
    void add(const DayTally& other);
    nlohmann::json toJson() const;
    static DayTally fromJson(const nlohmann::json& json);
};

struct SessionsTally {
    std::vector<std::vector<DayTally>> variants; // [variant][day]
    void add(const SessionsTally& other);
    nlohmann::json toJson() const;
    static SessionsTally fromJson(const nlohmann::json& json); // throws on a damaged one
};

// What one session did, as the policy played it.
struct SessionRecord {
    std::vector<std::string> lines; // the control script it ran, replayable headless
    bool quit = false;              // the patience rule ended it: the player plays no more
    int level = 1;                  // the level the player stands on at its end
};

// One session of a player with data in `dataDir` (the settings store and
// records of the sessions before), on the device profile `profile`, with
// the app's random source seeded `seed`, starting at `clock` (ISO 8601).
// The policy's own draws come from `policySeed`. Adds what happened to
// `day`; throws when the app cannot be played.
SessionRecord playSession(const SessionsOptions& options, const std::filesystem::path& dataDir,
                          const std::filesystem::path& profile, uint64_t seed,
                          const std::string& clock, uint64_t policySeed, DayTally& day);

// Every player of the shard through every day, under each variant, spread
// over the threads; the same numbers whatever the thread count.
SessionsTally runSessions(const SessionsOptions& options, std::ostream* progress);

// The figures per variant and day, for people (a table), tools (JSON, CSV)
// and a plot; `labels` name the variants.
void printSessionsTable(std::ostream& out, const SessionsTally& tally,
                        const std::vector<std::string>& labels);
nlohmann::json sessionsJson(const SessionsTally& tally, const std::vector<std::string>& labels);
void writeSessionsCsv(std::ostream& out, const SessionsTally& tally,
                      const std::vector<std::string>& labels);
std::vector<PlotPanel> sessionsPlot(const SessionsTally& tally,
                                    const std::vector<std::string>& labels);

} // namespace gyrix
