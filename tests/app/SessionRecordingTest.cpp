/*
 * Checks that a script can open with a set-up block and that a recorded session replays to the
 * same state. The reader consumes the stream up to `start` and leaves it there, so the same stream
 * can then go to runScript. A block that cannot be used gives no result and an error naming its
 * line. The recording test lets one App write a file, then builds a second App from that file and
 * compares their states.
 */
#include "CaseName.h"
#include "TempDir.h"
#include "app/App.h"
#include "app/SessionSetup.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using namespace gyrix;

namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// With position 0, rfind can match at the start of the line and nowhere else, so `state` does not
// count an `expect-state` line.
size_t countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (auto& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The service keys of the person who records, which no recording may carry.
struct SecretConfig {
    test::TempDir dir{"config"};
    std::string before;
    SecretConfig() {
        // The value is copied at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) before = xdg;
        std::filesystem::create_directories(dir / "gyrix");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the variable points to its folder.
        std::ofstream(dir / "gyrix" / "config.json")
            << R"({"ApplovinSDKKey": "max-key-7f3a9c", "AppsFlyerDevKey": "af-key-51b2e8"})";
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    ~SecretConfig() {
        // An unset variable and an empty one both leave `before` empty, and both end as unset.
        // This body runs before `dir` is destroyed, so the variable stops naming the folder first.
        if (before.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    }
};

} // namespace

TEST(SessionSetupReader, TakesTheBlockAndLeavesTheScriptAfterIt) {
    std::istringstream in("# a recording\n"
                          "mode window\n"
                          "seed 7\n"
                          "remote-config-cache {\"fetchTime\": 5, \"values\": {\"a#b\": \"1\"}}\n"
                          "device {\"reachable\": false}\n"
                          "window 1280 720 0\n"
                          "pref Coins 5\n"
                          "start\n"
                          "pref Coins 9\n");
    std::string error;
    auto setup = readSessionSetup(in, error);
    ASSERT_TRUE(setup) << error;
    EXPECT_TRUE(setup->window);
    EXPECT_EQ(setup->seed, 7u);
    // The # inside the JSON belongs to the value, while the one that opens the script starts a
    // comment.
    EXPECT_EQ(setup->remoteConfigCache, R"({"fetchTime": 5, "values": {"a#b": "1"}})");
    ASSERT_TRUE(setup->screen);
    EXPECT_EQ(*setup->screen, std::make_pair(1280, 720));
    ASSERT_EQ(setup->lines.size(), 3u);
    EXPECT_EQ(setup->lines[0], std::make_pair(5, std::string("device {\"reachable\": false}")));
    EXPECT_EQ(setup->lines[2].first, 7);
    EXPECT_EQ(setup->nextLine, 9);
    std::string next;
    std::getline(in, next);
    EXPECT_EQ(next, "pref Coins 9"); // after `start` the script proper runs, after the scene loads
}

TEST(SessionSetupReader, AScriptWithoutABlockIsReadFromItsStart) {
    std::istringstream in("# a plain script\npref Coins 5\nadvance 1\n");
    std::string error;
    // No result with an empty error means there is no block, unlike a faulty block, which fills
    // `error`. The line read while looking for one must still be there for the next reader.
    EXPECT_FALSE(readSessionSetup(in, error));
    EXPECT_EQ(error, "");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "# a plain script");
}

struct BadSetup {
    const char* name;
    const char* text;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSetup.
void PrintTo(const BadSetup& b, std::ostream* os) {
    *os << b.name;
}

struct SessionSetupErrors : ::testing::TestWithParam<BadSetup> {};

TEST_P(SessionSetupErrors, NameTheLine) {
    std::istringstream in(GetParam().text);
    std::string error;
    EXPECT_FALSE(readSessionSetup(in, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionSetupErrors,
    ::testing::Values(
        BadSetup{"an unknown mode", "\n# x\nmode sideways\nstart\n",
                 "script line 3: mode: 'sideways' is not window or headless"},
        BadSetup{"a seed that is no number", "mode headless\nseed 1x\nstart\n",
                 "script line 2: seed: '1x' is not a seed"},
        BadSetup{"a second mode", "mode headless\nmode window\nstart\n",
                 "script line 2: mode: only on the first line of a set-up block"},
        BadSetup{"a cache that is no JSON", "mode headless\n\nremote-config-cache {1:\nstart\n",
                 "script line 3: remote-config-cache: line 1, column 2: syntax error while parsing "
                 "object key - unexpected number literal; expected string literal"},
        BadSetup{
            "a cache nested too deep",
            "mode headless\nremote-config-cache [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\nstart\n",
            "script line 2: remote-config-cache: line 1, column 101: nested deeper than 100 "
            "levels"},
        BadSetup{"a frame before the start", "mode headless\nseed 1\nframe 0.1\nstart\n",
                 "script line 3: 'frame' is no set-up command; the set-up block ends with "
                 "'start'"},
        BadSetup{"a start with words", "mode headless\nstart now\n", "script line 2: usage: start"},
        BadSetup{"no start", "mode headless\nseed 1\n",
                 "script line 3: the set-up block has no 'start' line"}),
    test::PrintedName());

// A session recorded headless, then replayed from the recording: the same
// state at every checkpoint and at the end, the pass-through commands as
// written, taps as pointer events, and no service key anywhere.
TEST(SessionRecording, ReplaysToTheSameStateWithoutTheRecordersKeys) {
    // Stands before both Apps and outlives them, so the keys are in the config folder for the
    // whole test.
    SecretConfig config;
    test::TempDir dir("recording");
    AppOptions options;
    options.headless = true;
    options.dataDir = dir / "data";
    options.seed = 11;
    options.scene = "main";
    options.record = dir / "session.rec";
    nlohmann::json recordedEnd;
    int64_t frames = 0;
    {
        std::ostringstream out, err;
        App app(options, out);
        ASSERT_EQ(app.runSetup(err), 0);
        ASSERT_TRUE(app.start());
        std::istringstream script("pref Coins 200000\n"
                                  "advance 0.5\n"
                                  "call DailyReward.CloseDialog\n"
                                  "tap spawnBtn # buy\n"
                                  "focus false\n"
                                  "advance 0.2\n"
                                  "focus true\n"
                                  "clock 2026-12-24T10:00:00.250+01:00\n"
                                  "drag tile:0 tile:6\n"
                                  "state\n"
                                  "advance 0.1\n");
        ASSERT_EQ(app.runScript(script, err), 0) << err.str();
        // Must come before the file is read back below; an empty string means no error.
        ASSERT_EQ(app.finishRecording(), "");
        recordedEnd = app.script().state();
        frames = app.engine().time().frameCount();
    }
    std::vector<std::string> lines = linesOf(options.record);
    EXPECT_TRUE(holds(lines, "mode headless"));
    EXPECT_TRUE(holds(lines, "seed 11"));
    EXPECT_TRUE(holds(lines, "scene main"));
    EXPECT_TRUE(holds(lines, "pref Coins 200000"));
    EXPECT_TRUE(holds(lines, "focus false"));
    EXPECT_TRUE(holds(lines, "clock 2026-12-24T10:00:00.250+01:00"));
    // Each frame the engine ran needs its own line, since the replay has no `advance` to produce
    // frames from.
    EXPECT_EQ(countStarting(lines, "frame "), size_t(frames));
    EXPECT_EQ(countStarting(lines, "touch down "), 2u);
    EXPECT_EQ(countStarting(lines, "touch move "), 10u);
    EXPECT_EQ(countStarting(lines, "touch up "), 2u);
    for (const char* absent : {"tap ", "drag ", "advance ", "state"})
        EXPECT_EQ(countStarting(lines, absent), 0u) << absent;
    EXPECT_GE(countStarting(lines, "expect-state "), 15u);
    for (auto& l : lines)
        EXPECT_TRUE(l.find("max-key-7f3a9c") == std::string::npos &&
                    l.find("af-key-51b2e8") == std::string::npos)
            << l.substr(0, 120);

    std::ifstream file(options.record);
    std::string error;
    // Seed and scene are not set here, so they have to come from the recording's block.
    AppOptions replay;
    replay.headless = true;
    replay.setup = readSessionSetup(file, error);
    ASSERT_TRUE(replay.setup) << error;
    std::ostringstream out, err;
    App app(replay, out);
    ASSERT_EQ(app.runSetup(err), 0) << err.str();
    ASSERT_TRUE(app.start());
    // The stream stands just after `start`, so this runs the recorded frames and input and not the
    // block again.
    ASSERT_EQ(app.runScript(file, err), 0) << err.str();
    EXPECT_EQ(app.script().state(), recordedEnd);
    EXPECT_EQ(out.str(), ""); // a recording prints nothing of its own
}

TEST(SessionRecording, ARecordingThatCannotBeWrittenStopsTheStart) {
    test::TempDir dir("recording");
    AppOptions options;
    options.headless = true;
    options.dataDir = dir / "data";
    options.scene = "main";
    options.record = dir / "no-such-folder" / "session.rec";
    std::ostringstream out;
    App app(options, out);
    // The capture must exist before start(), which is where the missing folder makes the recording
    // fail.
    LogCapture log;
    EXPECT_FALSE(app.start());
    EXPECT_TRUE(log.contains("cannot write the recording"));
}
