#include "TempDir.h"
#include "app/App.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

using namespace gyrix;

namespace {

// Level 1 on a new device with two more units: the battle, its payout and
// the next level, with the state after each step.
constexpr const char* kLevelOne = R"(pref Coins 200000
advance 0.5
call DailyReward.CloseDialog
tap spawnBtn
tap spawnBtn
state
tap FightBtn
advance 25
state
prefs
tap WinContinue
advance 2
state
)";

// The whole game, from the main scene, with one seed, on a new device in
// `dataDir`: what the script prints.
std::string play(const std::filesystem::path& dataDir) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.seed = 7;
    options.scene = "main";
    std::ostringstream out, err;
    App app(options, out);
    if (!app.start()) return "the app did not start";
    std::istringstream in(kLevelOne);
    if (app.runScript(in, err) != 0) return "the script failed: " + err.str();
    return out.str();
}

} // namespace

// Everything a run changes lives in its engine: two engines playing at once
// on two threads neither see nor disturb each other, so each ends exactly as
// a run alone does.
TEST(SideBySide, TwoEnginesOnTwoThreadsPlayLevelOneAsARunAlone) {
    test::TempDir dir("side-by-side");
    const std::string alone = play(dir / "alone");
    std::string first, second;
    std::thread a([&] { first = play(dir / "first"); });
    std::thread b([&] { second = play(dir / "second"); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);

    // The runs did play the level: won, paid and moved on.
    std::istringstream lines(alone);
    std::vector<nlohmann::json> states;
    for (std::string line; std::getline(lines, line);)
        if (auto j = nlohmann::json::parse(line, nullptr, false); j.contains("board"))
            states.push_back(j);
    ASSERT_EQ(states.size(), 3u) << alone;
    EXPECT_EQ(states[1]["battle"]["outcome"], "won");
    EXPECT_EQ(states[2]["level"], 2);
}
