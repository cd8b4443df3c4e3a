#include "engine/core/Clock.h"

#include "engine/core/Engine.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace gyrix;
using namespace std::chrono;

TEST(Clock, ParsesDateTimesAndRejectsWhatIsNoDate) {
    // The moment is the wall clock minus the offset: 08:30 at -05:30 is 14:00 UTC. Text without a
    // zone counts as UTC, and digits past milliseconds are cut, so .123456 gives .123. Rejected
    // rows leave the last two fields at their defaults, which are then not looked at.
    struct Case {
        const char* text;
        bool ok;
        const char* utc = "";
        int offsetMinutes = 0;
    } cases[] = {
        {"2026-12-23T08:30:00Z", true, "2026-12-23T08:30:00.000Z"},
        {"2026-12-23T08:30:00", true, "2026-12-23T08:30:00.000Z"},
        {"2026-12-23T08:30:00+02:00", true, "2026-12-23T06:30:00.000Z", 120},
        {"2026-12-23T08:30:00-05:30", true, "2026-12-23T14:00:00.000Z", -330},
        {"2026-12-23T08:30:00.5Z", true, "2026-12-23T08:30:00.500Z"},
        {"2026-12-23T08:30:00.123456+01:00", true, "2026-12-23T07:30:00.123Z", 60},
        {"0001-01-01T00:00:00Z", true, "0001-01-01T00:00:00.000Z"},
        {"2028-02-29T00:00:00Z", true, "2028-02-29T00:00:00.000Z"},
        {"+99:99", false},
        {"2026-12-23T08:30:00+-1:-1", false},
        {"2026-12-23T08:30:00+99:99", false},
        {"2026-12-23T08:30:00+02", false},
        {"0000-01-01T00:00:00Z", false},
        {"-001-01-01T00:00:00Z", false},
        {"-2026-01-01T00:00:00Z", false},
        {"2026-12-23", false},
        {"2026-12-23T", false},
        {"2026-12-23T08:30", false},
        {"2026-12-23T08:30:00.", false},
        {"2026-12-23T08:30:00.5.5Z", false},
        {"2026-12-23T08:30:00ZZ", false},
        {"2026-02-29T00:00:00Z", false},
        {"2026-13-01T00:00:00Z", false},
        {"2026-12-23T24:00:00Z", false},
        {"2026-12-23T08:60:00Z", false},
        {"2026-12-23T08:30:60Z", false},
        {"2026-1-23T08:30:00Z", false},
        {"2026-12-23T08:30:0-1Z", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::optional<ParsedTime> parsed = parseIsoTime(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(formatIsoTime(parsed->utc), c.utc) << c.text;
        EXPECT_EQ(parsed->offset, minutes(c.offsetMinutes)) << c.text;
        // The local form names the same moment and offset.
        std::optional<ParsedTime> local = parseIsoTime(formatIsoTime(parsed->utc, parsed->offset));
        ASSERT_TRUE(local) << c.text;
        EXPECT_EQ(local->utc, parsed->utc) << c.text;
        EXPECT_EQ(local->offset, parsed->offset) << c.text;
    }
}

TEST(Clock, LocalTimesShowTheWallClockAndTheOffset) {
    UtcTime utc = sys_days(year(2026) / December / 31) + hours(23) + minutes(45);
    EXPECT_EQ(formatIsoTime(utc, minutes(0)), "2026-12-31T23:45:00.000+00:00");
    // 23:45 plus 90 minutes passes midnight, so day, month and year roll over too.
    EXPECT_EQ(formatIsoTime(utc, minutes(90)), "2027-01-01T01:15:00.000+01:30");
    EXPECT_EQ(formatIsoTime(utc, minutes(-330)), "2026-12-31T18:15:00.000-05:30");
}

// Times beyond what four-digit years can write stand at the nearest edge.
TEST(Clock, AnyTimeFormatsWithoutOverflow) {
    // ms counts from the start of 1970, so -1 has to borrow from the day before instead of being
    // rounded to zero.
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {
        {INT64_MAX, "9999-12-31T23:59:59.999Z"},
        {INT64_MIN, "0000-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatIsoTime(UtcTime(milliseconds(c.ms))), c.text) << c.ms;
}

// The device clock of a headless run moves by each frame's time exactly: after
// an hour of 1/60 s frames it reads what the frame loop's real time says, to
// the microsecond, with no rounding per frame that adds up.
TEST(Clock, TheDeviceClockKeepsPaceWithTheFramesToTheMicrosecond) {
    Engine engine;
    FakeClock& clock = *engine.fakeClock();
    const UtcTime start = clock.utcNow();
    for (int frame = 0; frame < 60 * 60 * 60; ++frame)
        engine.frame(1.0f / 60.0f);
    const double real = engine.time().realtimeSinceStartup();
    EXPECT_NEAR(real, 3600.0, 0.01);
    EXPECT_EQ(clock.sinceSet(), round<microseconds>(duration<double>(real)));
    EXPECT_EQ(clock.utcNow() - start, floor<milliseconds>(duration<double>(real)));
    // Set again, it runs on from the new date by the frames that follow.
    clock.set(start, minutes(0));
    engine.frame(0.25f);
    EXPECT_EQ(clock.utcNow() - start, milliseconds(250));
}
