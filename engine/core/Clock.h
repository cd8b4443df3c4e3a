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
class FakeClock : public Clock {
public:
    FakeClock();
    UtcTime utcNow() const override { return now_; }
    std::chrono::minutes localOffset() const override { return offset_; }
    void set(UtcTime now, std::chrono::minutes offset) {
        now_ = now;
        offset_ = offset;
    }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    UtcTime now_;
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
