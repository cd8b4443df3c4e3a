/*
 * Checks the rules by which analytics events are kept, trimmed or replaced before they are
 * recorded. A table feeds single events to a fresh AnalyticsLimits and compares the resulting
 * name, parameters and problem text. Further tests cover the limit on distinct event names, which
 * a file carries over to the next instance, and the AnalyticsStandIn, which applies the same
 * rules, logs the problem and writes the result to its own file. Across them, a bad event name
 * replaces the whole event, while a bad parameter costs only itself and leaves an error code
 * behind.
 */
#include "sdk/AnalyticsLimits.h"

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/AnalyticsStandIn.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gyrix;
using P = AnalyticsParameter;
using Parameters = std::vector<AnalyticsParameter>;

namespace {

// The code tells what was wrong. In the cases below 2 is an unusable event name, 3 an unusable
// parameter name, 4 a text value that is too long, 5 too many parameters and 8 too many distinct
// event names.
P code(int64_t value) {
    return {"firebase_error", value};
}
// The event that stands for a dropped one.
Parameters errorEvent(int64_t value, std::string name) {
    // Code first, then the refused name: parameters are compared as a vector, so their order
    // counts.
    return {code(value), {"firebase_error_value", std::move(name)}};
}
// The count is of copies, not bytes: a hundred copies of a two-byte letter make 200 bytes but 100
// characters, which is what the limit on text values is measured in.
std::string repeat(std::string_view text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}
// Each value equals its index, so the comparison also shows which parameters were kept: p0 to p24
// when 25 remain.
Parameters numbered(size_t count) {
    Parameters out;
    for (size_t i = 0; i < count; ++i)
        out.push_back({"p" + std::to_string(i), int64_t(i)});
    return out;
}

TEST(AnalyticsLimits, TheServiceTakesDropsOrTrimsAsDocumented) {
    // One letter and 39 more make 40 characters, the longest name accepted; name41 is one over.
    // Both serve as event names and as parameter names, since the limit is the same for the two.
    const std::string name40 = "L" + repeat("x", 39);
    const std::string name41 = name40 + "x";
    // One event as sent and as recorded. Rows that expect a drop spell out firebase_error as the
    // recorded name, because leaving that field empty means the name passes unchanged. `problem`
    // is only a fragment of the log text, so wording around it can change without touching the
    // table.
    struct Case {
        const char* name;
        std::string event;
        Parameters sent;
        std::string recordedName; // empty: as sent
        Parameters recorded;
        const char* problem = ""; // in the log line; empty: none
    } cases[] = {
        {"a plain event", "LevelStart", {{"LevelNo", int64_t(3)}}, "", {{"LevelNo", int64_t(3)}}},
        {"one letter", "a", {}, "", {}},
        {"digits and underscores after the letter", "D0_Banner_Imp", {}, "", {}},
        {"40 characters", name40, {}, "", {}},
        {"41 characters", name41, {}, "firebase_error", errorEvent(2, name41), "has 41 characters"},
        {"empty", "", {}, "firebase_error", errorEvent(2, ""), "is empty"},
        {"starts with a digit",
         "1Level",
         {},
         "firebase_error",
         errorEvent(2, "1Level"),
         "does not start with a letter"},
        {"starts with an underscore",
         "_Level",
         {},
         "firebase_error",
         errorEvent(2, "_Level"),
         "does not start with a letter"},
        {"a space",
         "Level Start",
         {},
         "firebase_error",
         errorEvent(2, "Level Start"),
         "other than letters, digits and underscores"},
        {"a hyphen",
         "Level-Start",
         {},
         "firebase_error",
         errorEvent(2, "Level-Start"),
         "other than letters"},
        {"a letter outside ASCII",
         "Niveau\xc3\xa9",
         {},
         "firebase_error",
         errorEvent(2, "Niveau\xc3\xa9"),
         "other than letters"},
        {"prefix firebase_",
         "firebase_level",
         {},
         "firebase_error",
         errorEvent(2, "firebase_level"),
         "reserved prefix \"firebase_\""},
        {"prefix google_",
         "google_level",
         {},
         "firebase_error",
         errorEvent(2, "google_level"),
         "reserved prefix \"google_\""},
        {"prefix ga_",
         "ga_level",
         {},
         "firebase_error",
         errorEvent(2, "ga_level"),
         "reserved prefix \"ga_\""},
        {"a reserved event",
         "session_start",
         {},
         "firebase_error",
         errorEvent(2, "session_start"),
         "reserved by the service"},
        {"another reserved event",
         "app_update",
         {},
         "firebase_error",
         errorEvent(2, "app_update"),
         "reserved"},
        {"an invalid name's value is cut to 100 characters",
         repeat("y", 150),
         {},
         "firebase_error",
         errorEvent(2, repeat("y", 100)),
         "has 150 characters"},
        {"the dropped event's parameters go with it",
         "bad name",
         {{"LevelNo", int64_t(1)}},
         "firebase_error",
         errorEvent(2, "bad name"),
         "dropped"},
        {"a parameter name with a space",
         "E",
         {{"Level No", int64_t(1)}, {"Ok", int64_t(2)}},
         "",
         {{"Ok", int64_t(2)}, code(3)},
         "parameter \"Level No\" dropped"},
        {"the reserved parameter",
         "E",
         {{"firebase_conversion", int64_t(1)}},
         "",
         {code(3)},
         "parameter \"firebase_conversion\" dropped"},
        {"a parameter with a reserved prefix",
         "E",
         {{"ga_session", std::string("x")}},
         "",
         {code(3)},
         "reserved prefix \"ga_\""},
        {"a parameter name of 41 characters",
         "E",
         {{name41, int64_t(1)}},
         "",
         {code(3)},
         "has 41 characters"},
        {"a parameter name of 40 characters",
         "E",
         {{name40, int64_t(1)}},
         "",
         {{name40, int64_t(1)}}},
        {"a text of 100 characters", "E", {{"T", repeat("v", 100)}}, "", {{"T", repeat("v", 100)}}},
        {"a text of 101 characters",
         "E",
         {{"T", repeat("v", 101)}, {"N", int64_t(1)}},
         "",
         {{"N", int64_t(1)}, code(4)},
         "parameter \"T\" dropped: its value has 101 characters"},
        // Characters, not bytes: two bytes each.
        {"100 accented letters",
         "E",
         {{"T", repeat("\xc3\xa9", 100)}},
         "",
         {{"T", repeat("\xc3\xa9", 100)}}},
        {"101 accented letters",
         "E",
         {{"T", repeat("\xc3\xa9", 101)}},
         "",
         {code(4)},
         "101 characters"},
        {"numbers have no length limit",
         "E",
         {{"N", int64_t(1) << 62}, {"D", 1e300}},
         "",
         {{"N", int64_t(1) << 62}, {"D", 1e300}}},
        {"25 parameters", "E", numbered(25), "", numbered(25)},
        {"26 parameters", "E", numbered(26), "",
         [] {
             // p25 is the one dropped, and the error code is added after the 25 that were kept.
             // The recorded list thus has 26 entries: the code does not use up a place of its own.
             Parameters p = numbered(25);
             p.push_back(code(5));
             return p;
         }(),
         "parameters past the first 25 dropped (1)"},
        {"the first problem gives the code",
         "E",
         {{"T", repeat("v", 101)}, {"bad name", int64_t(1)}},
         "",
         {code(4)},
         "parameter \"T\" dropped: its value has 101 characters, at most 100; parameter \"bad "
         "name\" dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so names seen in one row do not count towards the distinct
        // names of another.
        AnalyticsLimits limits;
        AnalyticsLimits::Collected out = limits.collect(c.event, c.sent);
        EXPECT_EQ(out.name, c.recordedName.empty() ? c.event : c.recordedName);
        EXPECT_EQ(out.parameters, c.recorded);
        if (*c.problem) {
            EXPECT_NE(out.problem.find(c.problem), std::string::npos) << out.problem;
            // Whatever was wrong, the text must also quote the error code that went into the
            // record, so a log line can be matched to the recorded event.
            EXPECT_NE(out.problem.find("(firebase_error "), std::string::npos) << out.problem;
        } else {
            EXPECT_EQ(out.problem, "");
        }
    }
}

// Control characters and invalid bytes in a name stay readable in the log line.
TEST(AnalyticsLimits, TheLogLineShowsAnyNameOnOneLine) {
    // The name holds a line break and a byte that is not valid UTF-8. The expected text has a
    // backslash and the letter n where the break was, so one event stays one log line. How the bad
    // byte is shown is left open.
    AnalyticsLimits limits;
    std::string problem = limits.collect("Level\nStart\xff", {}).problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_NE(problem.find("event \"Level\\nStart"), std::string::npos) << problem;
}

// Fills the limit exactly with Event0 to Event499, then tries one more name, both in the same
// object and in a second one that reads the same file.
TEST(AnalyticsLimits, FiveHundredDistinctEventNamesPerAppInstanceAcrossRestarts) {
    test::TempDir dir("analytics-names");
    std::filesystem::path file = dir / "names.jsonl";
    {
        AnalyticsLimits limits(file);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(limits.collect("Event" + std::to_string(i), {}).problem, "") << i;
        // Refused names do not count.
        limits.collect("bad name", {});
        // Still 500 after the refused "bad name". Had it counted, 501 would show here, or a valid
        // name would have been turned away earlier.
        EXPECT_EQ(limits.eventNameCount(), 500u);
        AnalyticsLimits::Collected refused = limits.collect("Event500", {{"N", int64_t(1)}});
        EXPECT_EQ(refused.name, "firebase_error");
        // Event500 is the 501st distinct name. Its own parameter N is gone from the record, as
        // with any other dropped event.
        EXPECT_EQ(refused.parameters, errorEvent(8, "Event500"));
        EXPECT_NE(refused.problem.find("500 distinct event names"), std::string::npos);
        // The limit is on new names: one already counted is still accepted once the list is full.
        EXPECT_EQ(limits.collect("Event7", {}).name, "Event7");
    }
    // A killed write leaves a torn last line: it counts for nothing.
    std::ofstream(file, std::ios::app) << "{\"name\": \"Torn";
    // The first object is gone by now, and the temporary stream above closed at the end of its
    // statement, so the torn text is in the file before it is read.
    AnalyticsLimits restarted(file);
    EXPECT_EQ(restarted.eventNameCount(), 500u);
    // The last name added before the restart is still known and the refused one is still refused,
    // which shows that the names themselves were read back and not just their number.
    EXPECT_EQ(restarted.collect("Event499", {}).name, "Event499");
    EXPECT_EQ(restarted.collect("Event500", {}).name, "firebase_error");
}

// What the stand-in records and says for an event the service would alter.
TEST(AnalyticsLimits, TheStandInRecordsWhatTheServiceKeepsAndSaysSoOnce) {
    LogCapture log;
    test::TempDir dir("analytics-limits");
    Engine engine;
    engine.app().dataDir = dir.path();
    AnalyticsStandIn sdk(engine);
    sdk.logEvent("Level Start", {{"LevelNo", int64_t(1)}});
    sdk.logEvent("LevelStart", {{"Placeholder", repeat("p", 120)}});
    // Both events are recorded, the bad one in its replaced form. The assertion stops the test
    // here if one is missing, as the lines below index into the list.
    ASSERT_EQ(sdk.events().size(), 2u);
    EXPECT_EQ(sdk.events()[0].name, "firebase_error");
    EXPECT_EQ(sdk.events()[0].parameters, errorEvent(2, "Level Start"));
    EXPECT_EQ(sdk.events()[1].name, "LevelStart");
    // The 120 characters are over the limit of 100, so the parameter is dropped whole and not cut.
    // Only the error code remains, under the event's own name.
    EXPECT_EQ(sdk.events()[1].parameters, Parameters{code(4)});
    // The wording separates the two outcomes: "dropped" when the whole event was replaced,
    // "changed" when it kept its name but lost a parameter. Each is logged once.
    EXPECT_EQ(log.count("Analytics: event \"Level Start\" dropped"), 1u);
    EXPECT_EQ(log.count("Analytics: event \"LevelStart\" changed: parameter \"Placeholder\""), 1u);
    std::ifstream file(dir / std::string(AnalyticsStandIn::FileName));
    std::string first;
    std::getline(file, first);
    EXPECT_NE(first.find("\"name\":\"firebase_error\""), std::string::npos) << first;
}

} // namespace
