/*
 * Checks how HubTestLog turns JSON records into short text lines, which lines and records reach
 * one engine's log, and what remains once more lines arrive than it holds. The summary cases call
 * a static function and need no engine. The other two tests first obtain the log from an engine's
 * context, then log text or write records, and finally read the result back through lines().
 */
#include "hub/HubTestLog.h"

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/AdTraffic.h"
#include "sdk/JsonLinesFile.h"

#include <gtest/gtest.h>
#include <thread>

using namespace gyrix;

TEST(HubTestLog, SummarisesEachRecordLineWithoutTimeAndUnit) {
    struct Case {
        const char* file;
        const char* line;
        const char* summary;
    } cases[] = {
        {"ads.jsonl",
         R"({"time":"T","network":"max","format":"interstitial","unit":"u-1","operation":"load",)"
         R"("arguments":{},"outcome":"filled"})",
         "ads: max interstitial load filled"},
        {"ads.jsonl",
         R"({"time":"T","network":"admob","format":"banner","unit":"u-2","event":"OnAdPaid",)"
         R"("data":{"valueMicros":1500,"currency":"USD"}})",
         R"(ads: admob banner OnAdPaid {"valueMicros":1500,"currency":"USD"})"},
        {"events.jsonl",
         R"({"time":"T","name":"AdPaid","parameters":[{"name":"Placeholder","type":"text",)"
         R"("value":"HubTest"},{"name":"LevelNo","type":"integer","value":-1}]})",
         "events: AdPaid Placeholder=HubTest LevelNo=-1"},
        {"ads.jsonl",
         R"({"network":"max","format":"sdk","unit":"","operation":"setUserId","arguments":null,)"
         R"("outcome":"done"})",
         "ads: max sdk setUserId done"},
        {"events.jsonl", R"({"time":"T","name":"D0_RV_Imp","parameters":[]})", "events: D0_RV_Imp"},
        {"attribution.jsonl", R"({"time":"T","op":"debug","on":false})",
         "attribution: debug false"},
        {"", R"({"op":"start"})", "record: start"},
        {"quality_control.jsonl", R"("started")", "quality_control: started"},
    };
    // The file name without its extension becomes the prefix, and null or empty arguments add
    // nothing. Event parameters are flattened to name=value pairs, so LevelNo with the value -1
    // ends up as "LevelNo=-1".
    for (const Case& c : cases)
        EXPECT_EQ(HubTestLog::summary(c.file, nlohmann::ordered_json::parse(c.line)), c.summary)
            << c.line;
}

// The log is shared by the process; a run's panel shows only what its own
// run does, whatever another engine on another thread logs meanwhile.
TEST(HubTestLog, HoldsThisRunsLogLinesAndRecordsInOrderAndNoOtherRunsLines) {
    test::TempDir dir("hubtest-log");
    Engine engine;
    engine.app().dataDir = dir.path();
    HubTestLog& log = engine.context<HubTestLog>();
    Log::get().info("HubTest: pressed");
    engine.context<AdTraffic>().call("max", "interstitial", "unit", "load", {}, "filled");
    std::thread other([] {
        Engine elsewhere;
        elsewhere.context<HubTestLog>();
        Log::get().info("another run's line");
        elsewhere.context<AdTraffic>().call("admob", "banner", "unit", "load", {}, "filled");
    });
    // Joining here finishes the other engine's output before the next step, so the expected order
    // does not depend on thread timing.
    other.join();
    std::thread noEngine([] { Log::get().info("a line from a thread without an engine"); });
    noEngine.join();
    JsonLinesFile review(dir / "review.jsonl");
    review.append({{"time", "T"}, {"op", "launch"}, {"outcome", "shown"}});
    Log::get().error("a failure");

    // Seven lines or records were produced, and the three from the other two threads must be
    // absent. Only the error carries a level prefix; info lines appear as written.
    std::deque<std::string> expected = {"HubTest: pressed", "ads: max interstitial load filled",
                                        "review: launch shown", "[error] a failure"};
    EXPECT_EQ(log.lines(), expected);
}

TEST(HubTestLog, KeepsTheLatestLinesAndCountsAllOfThem) {
    Engine engine;
    HubTestLog& log = engine.context<HubTestLog>();
    const size_t total = HubTestLog::Capacity + 20;
    for (size_t i = 0; i < total; ++i)
        Log::get().info("line " + std::to_string(i));
    EXPECT_EQ(log.added(), total);
    // An assertion that stops the test, because front() and back() are undefined on an empty
    // deque.
    ASSERT_EQ(log.lines().size(), HubTestLog::Capacity);
    EXPECT_EQ(log.lines().front(), "line 20");
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(total - 1));
}
