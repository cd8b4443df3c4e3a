#include "TempDir.h"
#include "app/SessionSim.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace gyrix {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SessionsOptions options() {
    SessionsOptions o;
    o.policy.levelsPerSession = 2;
    o.policy.videoChance = 0.6;
    o.policy.breakChance = 1; // a return from the background in each session
    o.policy.breakSeconds = 40;
    return o;
}

// A simulated session is the app itself, driven by control-script lines: the
// same lines run by `gyrix --headless` with the same seed, profile and data
// give the same analytics events and ad traffic, for a player's first
// session and for the next one on the data the first left.
TEST(PlaySession, IsTheSameSessionAsTheAppRunHeadlessWithItsScript) {
    test::TempDir dir("sim-session");
    fs::path profile = dir / "profile.json";
    std::ofstream(profile) << R"({"remoteConfig": {"values": {"SDK_adTimerInter": 30}}})";
    const char* clocks[] = {"2026-01-01T08:00:00Z", "2026-01-01T12:40:00Z"};
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE("session " + std::to_string(session + 1));
        DayTally day;
        SessionRecord record = playSession(options(), dir / "sim", profile, 40 + session,
                                           clocks[session], 7 + session, day);
        fs::path script = dir / ("session" + std::to_string(session) + ".gyrix");
        std::ofstream out(script);
        for (const std::string& line : record.lines)
            out << line << '\n';
        out.close();
        std::string command = std::string(GYRIX_BINARY) + " --headless --script " +
                              script.string() + " --seed " + std::to_string(40 + session) +
                              " --data-dir " + (dir / "app").string() + " --profile " +
                              profile.string() + " >/dev/null 2>" + (dir / "log").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << read(dir / "log");
        for (const char* file : {"events.jsonl", "ads.jsonl"})
            EXPECT_EQ(read(dir / "sim" / file), read(dir / "app" / file)) << file;
        // It went through the placements: rewarded videos, a return from the background.
        EXPECT_GT(day.offers.size(), 1u);
        EXPECT_GT(day.impressions["rewarded"], 0);
        bool returned = false;
        for (const std::string& line : record.lines)
            returned = returned || line == "focus true";
        EXPECT_TRUE(returned);
    }
}

// Players run side by side on any number of threads and in shards: the
// figures are the same.
TEST(RunSessions, GiveTheSameFiguresOnOneThreadAndOnManyAndInShards) {
    SessionsOptions o = options();
    o.players = 3;
    o.days = 2;
    o.policy.sessionsPerDay = 1;
    o.policy.breakChance = 0;
    o.variants = {{"30", {{"SDK_adTimerInter", 30}}}, {"90", {{"SDK_adTimerInter", 90}}}};
    o.threads = 1;
    std::string one = runSessions(o, nullptr).toJson().dump();
    o.threads = 4;
    EXPECT_EQ(runSessions(o, nullptr).toJson().dump(), one);
    SessionsTally parts;
    for (int i = 0; i < 2; ++i) {
        o.shard = {i, 2};
        parts.add(runSessions(o, nullptr));
    }
    EXPECT_EQ(parts.toJson().dump(), one);
}

// The patience rule, when asked for, ends a player's play at the first
// session with that many full-screen ads in the window.
TEST(RunSessions, ThePatienceRuleEndsThePlayOfAPlayerShownTooManyAds) {
    SessionsOptions o = options();
    o.players = 2;
    o.days = 2;
    o.policy.sessionsPerDay = 1;
    o.policy.breakChance = 0;
    o.policy.videoChance = 1;
    o.variants = {{"app values", nlohmann::json::object()}};
    SessionsTally patient = runSessions(o, nullptr);
    EXPECT_EQ(patient.variants[0][1].players, 2);
    o.policy.patienceAds = 2;
    o.policy.patienceSeconds = 600;
    SessionsTally impatient = runSessions(o, nullptr);
    EXPECT_EQ(impatient.variants[0][0].players, 2);
    EXPECT_EQ(impatient.variants[0][1].players, 0);
    EXPECT_LT(impatient.variants[0][0].fullScreenPerSession.mean(),
              patient.variants[0][0].fullScreenPerSession.mean());
}

} // namespace
} // namespace gyrix
