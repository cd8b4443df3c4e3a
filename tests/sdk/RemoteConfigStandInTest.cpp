#include "sdk/RemoteConfigStandIn.h"

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/AnalyticsStandIn.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace gyrix;

// How the service reads its text values as each type.
TEST(RemoteValueText, ReadsAsTheServiceDoes) {
    // An empty optional means the text cannot be read as that type, which differs from false or 0.
    // For example, 9223372036854775808 is one more than the largest int64_t, so it has no long
    // value but still reads as a double.
    struct Case {
        const char* text;
        std::optional<bool> asBool;
        std::optional<int64_t> asLong;
        std::optional<double> asDouble;
    } cases[] = {
        {"true", true, std::nullopt, std::nullopt},
        {"YES", true, std::nullopt, std::nullopt},
        {"1", true, 1, 1.0},
        {"0", false, 0, 0.0},
        {"off", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
        {"30", std::nullopt, 30, 30.0},
        {"+7", std::nullopt, 7, 7.0},
        {"-12", std::nullopt, -12, -12.0},
        {"2.5", std::nullopt, std::nullopt, 2.5},
        {" 2.5 ", std::nullopt, std::nullopt, 2.5},
        {"1e3", std::nullopt, std::nullopt, 1000.0},
        {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(RemoteConfigStandIn::readBool(c.text), c.asBool);
        EXPECT_EQ(RemoteConfigStandIn::readLong(c.text), c.asLong);
        EXPECT_EQ(RemoteConfigStandIn::readDouble(c.text), c.asDouble);
    }
}

TEST(RemoteConfigStandIn, AnswersOnlyInALaterServicePass) {
    Engine engine;
    RemoteConfigStandIn sdk(engine);
    std::optional<DependencyStatus> status;
    sdk.checkAndFixDependencies([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    // At most 30 frames, half a second of engine time, so a missing answer fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 30 && !status; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_EQ(status, DependencyStatus::Available);
}

TEST(RemoteConfigStandIn, AnUnknownDependencyStatusInTheProfileIsReported) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(DeviceProfile::get().set("remoteConfig.dependencies=Maybe", &error)) << error;
    LogCapture log;
    RemoteConfigStandIn sdk(engine);
    std::optional<DependencyStatus> status;
    sdk.checkAndFixDependencies([&](DependencyStatus s) { status = s; });
    for (int i = 0; i < 30; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_EQ(status, DependencyStatus::UnavailableOther);
    EXPECT_TRUE(log.contains("remoteConfig.dependencies 'Maybe'"));
}

TEST(AnalyticsStandIn, AnUnwritableRecordIsReportedOnceAndEventsAreStillKept) {
    Engine engine;
    // The process id keeps test processes running at the same time off each other's path.
    auto blocker = std::filesystem::temp_directory_path() /
                   ("gyrix-analytics-blocker-" + std::to_string(::getpid()));
    std::filesystem::remove_all(blocker);
    { std::ofstream(blocker) << "a file where the data directory should be"; }
    // A regular file cannot have children, so creating this directory fails even for a user whom
    // permission bits would not stop.
    engine.app().dataDir = blocker / "data";
    LogCapture log;
    AnalyticsStandIn sdk(engine);
    sdk.logEvent("LevelStart");
    // A second event under another name gives both files a second reason to fail, so a count of
    // one shows that the report is not repeated.
    sdk.logEvent("LevelComplete");
    // Once for each file it keeps: the events and their distinct names.
    for (std::string_view file : {AnalyticsStandIn::FileName, AnalyticsStandIn::NamesFileName})
        EXPECT_EQ(log.count("cannot record to '" + (blocker / "data" / file).string() + "'"), 1u)
            << file;
    EXPECT_EQ(sdk.events().size(), 2u);
    std::filesystem::remove_all(blocker);
}

// A cached fetch time anywhere in the 64-bit range: the cache's age is worked
// out without overflow, and only a fetch of the last hour counts as young.
TEST(RemoteConfigStandIn, CacheAgeHoldsForEveryFetchTime) {
    struct Case {
        const char* name;
        int64_t fetchTimeMs; // relative to the clock when `relative`
        bool relative;
        bool fromCache;
    } cases[] = {
        {"at the 64-bit limit", INT64_MAX, false, false},
        {"at the lowest 64-bit value", INT64_MIN, false, false},
        {"at the epoch", 0, false, false},
        {"a minute ago", -60'000, true, true},
        {"a minute ahead of the clock", 60'000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::TempDir dir("remote-cache");
        engine.app().dataDir = dir.path();
        int64_t now = engine.clock().utcNow().time_since_epoch().count();
        // Only relative cases add to the clock, since adding INT64_MAX to it would overflow here
        // in the test. The sum needs utcNow() to count in milliseconds.
        int64_t fetchTime = c.relative ? now + c.fetchTimeMs : c.fetchTimeMs;
        std::ofstream(dir / std::string(RemoteConfigStandIn::CacheFileName))
            << R"({"fetched": {"fetchTimeMs": )" << fetchTime
            << R"(, "values": {"SDK_adTimerInter": "30"}}})";
        RemoteConfigStandIn sdk(engine);
        std::optional<FetchResult> result;
        // With a limit of one hour, a fetch 60,000 ms old is young enough for the cache. One
        // stamped 60,000 ms ahead has a negative age and must not count as young.
        sdk.fetch(std::chrono::hours(1), [&](const FetchResult& r) { result = r; });
        std::optional<bool> activated;
        for (int i = 0; i < 120 && !result; ++i)
            engine.frame(1.0f / 60.0f);
        sdk.activate([&](bool a) { activated = a; });
        for (int i = 0; i < 120 && !activated; ++i)
            engine.frame(1.0f / 60.0f);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(result && activated);
        EXPECT_TRUE(result->success);
        EXPECT_EQ(result->fromCache, c.fromCache);
    }
}

// A long session keeps only the latest events in memory; the file has them all.
TEST(AnalyticsStandIn, MemoryKeepsTheLatestEventsAndTheFileEveryOne) {
    Engine engine;
    test::TempDir dir("analytics-recent");
    engine.app().dataDir = dir.path();
    AnalyticsStandIn sdk(engine);
    // Five times the limit is more than the 2 * RecentEntries that may stay in memory, so old
    // events have to be dropped during the loop.
    constexpr int sent = 5 * int(RecentEntries);
    // Fewer distinct names than the service takes, so every event is kept as sent.
    auto name = [](size_t i) { return "Event" + std::to_string(i % 300); };
    for (int i = 0; i < sent; ++i)
        sdk.logEvent(name(i));
    ASSERT_GE(sdk.events().size(), RecentEntries);
    EXPECT_LE(sdk.events().size(), 2 * RecentEntries);
    // What remains must be an unbroken run ending with the last event sent. If 500 were sent and
    // 150 kept, index 0 would be event 350, named Event50 because 350 % 300 is 50.
    for (size_t i = 0; i < sdk.events().size(); ++i)
        EXPECT_EQ(sdk.events()[i].name, name(sent - sdk.events().size() + i));
    std::ifstream file(dir / std::string(AnalyticsStandIn::FileName));
    int lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    EXPECT_EQ(lines, sent);
}
