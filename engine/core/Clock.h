#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gyrix {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The device's wall clock: UTC now and the local offset from UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual UtcTime utcNow() const = 0;
    virtual std::chrono::minutes localOffset() const = 0;
    UtcTime localNow() const { return utcNow() + localOffset(); }
};

class SystemClock : public Clock {
public:
    UtcTime utcNow() const override;
    std::chrono::minutes localOffset() const override;
};

// A clock that tests and scripts set; it moves only when advanced (the frame
// loop advances it by real time, so a set date then runs on as on a device).
// It keeps the exact sum of the advances since it was set and rounds only
// when read, to the microsecond, so frames of a length that is no whole
// number of milliseconds (1/60 s) never make it drift from the frame loop's
// time.
class FakeClock : public Clock {
public:
    FakeClock();
    UtcTime utcNow() const override;
    std::chrono::minutes localOffset() const override { return offset_; }
    void set(UtcTime now, std::chrono::minutes offset) {
        setAt_ = now;
        elapsed_ = 0;
        offset_ = offset;
    }
    void advance(double seconds) { elapsed_ += seconds; }
    // Microseconds since the date it was set to; what utcNow() reads in milliseconds.
    std::chrono::microseconds sinceSet() const;

private:
    UtcTime setAt_;
    double elapsed_ = 0; // seconds since set, summed as the frame loop sums its time
    std::chrono::minutes offset_{0};
};

struct ParsedTime {
    UtcTime utc;
    std::chrono::minutes offset{0};
};

// Parses "2026-12-23T08:30:00Z", "2026-12-23T08:30:00+02:00" or
// "2026-12-23T08:30:00.250" (no zone: UTC); fractional seconds are kept to the
// millisecond. Years 0001 to 9999; none for anything that is not such a date
// and time. The offset is the local offset of the device.
std::optional<ParsedTime> parseIsoTime(std::string_view text);
std::string formatIsoTime(UtcTime time); // "2026-12-23T08:30:00.000Z"
// The same moment as the wall time at a local offset: "2026-12-23T09:30:00.000+01:00".
std::string formatIsoTime(UtcTime time, std::chrono::minutes offset);

} // namespace gyrix
