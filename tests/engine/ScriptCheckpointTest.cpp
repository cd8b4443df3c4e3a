/*
 * Checks the script lines that step the engine and that compare its present state with a recorded
 * one. The fixture adds a small made-up game to the script's state, takes that state as JSON,
 * changes it where a test wants a difference, and passes it back as a line to run. An empty answer
 * means the line succeeded; any other answer is the message to compare.
 */
#include "CaseName.h"
#include "engine/core/Engine.h"
#include "engine/script/ControlScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace gyrix;

namespace {

// A script whose state holds a small board, a label and a nested battle.
struct Checkpoints : ::testing::Test {
    Engine engine;
    std::ostringstream out;
    // Takes the engine and the output stream above, so both must be declared before it.
    ControlScript script{engine, out};
    nlohmann::json game = nlohmann::json::parse(R"({
        "board": [1, 2, 0],
        "labels": {"Coins": "40 000  #1"},
        "battle": {"players": [{"health": 12.5, "level": 1}], "started": true}
    })");

    Checkpoints() {
        // The contributor refers to the fixture's own game value and merges its members into the
        // top level of the state, next to the script's own, such as the frame.
        script.addStateContributor([this](nlohmann::json& state) { state.update(game); });
    }
    // The state as it is now, changed by `edit`, as an `expect-state` line.
    template <class Edit> std::string expectLine(Edit edit) {
        // The edit is made on a copy, the recording, while the running state stays as it is. A
        // message therefore gives the edited value as expected and the untouched one as now.
        nlohmann::json recorded = script.state();
        edit(recorded);
        return "expect-state " + recorded.dump();
    }
};

} // namespace

TEST_F(Checkpoints, TheSameStatePassesWithSpacesAndCommentSignsInItsTexts) {
    script.runFrames(3);
    // The label holds two spaces in a row and a "#", so this fails if the line is split at blanks
    // or cut at a comment sign before its JSON is read.
    EXPECT_EQ(script.runLine(expectLine([](nlohmann::json&) {})), "");
}

struct Mismatch {
    const char* name;
    void (*edit)(nlohmann::json&);
    const char* says; // after "at frame 2 the state differs at "
};

void PrintTo(const Mismatch& m, std::ostream* os) {
    *os << m.name;
}

struct CheckpointMismatch : Checkpoints, ::testing::WithParamInterface<Mismatch> {};

TEST_P(CheckpointMismatch, NamesTheFrameTheMemberAndBothValues) {
    script.runFrames(2);
    EXPECT_EQ(script.runLine(expectLine(GetParam().edit)),
              std::string("expect-state: at frame 2 the state differs at ") + GetParam().says);
}

// A member erased from the recording is still reported, as expected nothing, so the comparison
// goes both ways. Types count as well: the text "1" does not equal the number 1. Array entries are
// named by their index from zero, so a fourth entry is "/board/3".
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckpointMismatch,
    ::testing::Values(
        Mismatch{"a board entry", [](nlohmann::json& s) { s["board"][1] = 3; },
                 "/board/1: expected 3, now 2"},
        Mismatch{"a nested number",
                 [](nlohmann::json& s) { s["battle"]["players"][0]["health"] = 12.25; },
                 "/battle/players/0/health: expected 12.25, now 12.5"},
        Mismatch{"a unit too many", [](nlohmann::json& s) { s["board"].push_back(4); },
                 "/board/3: expected 4, now nothing"},
        Mismatch{"a member the run lacks", [](nlohmann::json& s) { s["battle"]["ended"] = true; },
                 "/battle/ended: expected true, now nothing"},
        Mismatch{"a member the recording lacks",
                 [](nlohmann::json& s) { s["battle"].erase("started"); },
                 "/battle/started: expected nothing, now true"},
        Mismatch{"a text for a number", [](nlohmann::json& s) { s["board"][0] = "1"; },
                 "/board/0: expected \"1\", now 1"},
        Mismatch{"a label", [](nlohmann::json& s) { s["labels"]["Coins"] = "40 000 #1"; },
                 "/labels/Coins: expected \"40 000 #1\", now \"40 000  #1\""},
        Mismatch{"the frame", [](nlohmann::json& s) { s["frame"] = 1; },
                 "/frame: expected 1, now 2"}),
    test::PrintedName());

TEST_F(Checkpoints, TheFirstDifferenceInMemberOrderIsNamed) {
    // The JSON library keeps members sorted by key, so neither the order of these edits nor that
    // of the original text matters.
    std::string line = expectLine([](nlohmann::json& s) {
        s["board"][2] = 9;
        s["battle"]["started"] = false; // "battle" comes before "board"
    });
    EXPECT_EQ(script.runLine(line),
              "expect-state: at frame 0 the state differs at /battle/started: expected false, "
              "now true");
}

TEST_F(Checkpoints, AFrameRunsExactlyTheGivenLength) {
    ASSERT_EQ(script.runLine("frame 0.033333335"), "");
    ASSERT_EQ(script.runLine("frame 0.1"), "");
    EXPECT_EQ(engine.time().frameCount(), 2);
    // Exact equality holds because the lengths are read as floats and summed as doubles. Writing
    // 0.1 instead of double(0.1f) would give a slightly different sum.
    EXPECT_EQ(engine.time().time(), double(0.033333335f) + double(0.1f));
    // A missing length, a negative one, one that is too long, one that is no number, and a surplus
    // argument. The frame count below shows that none of them ran a frame.
    for (const char* bad : {"frame", "frame -0.1", "frame 1.5", "frame nan", "frame 0.1 0.2"})
        EXPECT_NE(script.runLine(bad), "") << bad;
    EXPECT_EQ(engine.time().frameCount(), 2);
}

TEST_F(Checkpoints, ABrokenCheckpointIsReportedNotCompared) {
    EXPECT_EQ(script.runLine("expect-state [1, 2]"),
              "expect-state: the argument is not a JSON object");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the column and the parser's wording open.
    for (const char* bad : {"expect-state", "expect-state {\"frame\": "})
        EXPECT_EQ(script.runLine(bad).rfind("expect-state: line 1, column ", 0), 0u) << bad;
    // Nesting past the readers' limit is refused before anything walks it.
    std::string deep = "expect-state " + std::string(100000, '[');
    EXPECT_NE(script.runLine(deep).find("nested deeper than 100 levels"), std::string::npos);
}
