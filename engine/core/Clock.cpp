#include "engine/core/Clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace gyrix {

using namespace std::chrono;

UtcTime SystemClock::utcNow() const {
    return time_point_cast<milliseconds>(system_clock::now());
}

minutes SystemClock::localOffset() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return duration_cast<minutes>(seconds(local.tm_gmtoff));
}

// A fixed start date keeps headless runs reproducible until a script sets one.
FakeClock::FakeClock() : setAt_(sys_days(year(2026) / January / 1)) {}

microseconds FakeClock::sinceSet() const {
    return round<microseconds>(duration<double>(elapsed_));
}

UtcTime FakeClock::utcNow() const {
    // Down to the millisecond: a moment is reached once its whole millisecond has passed.
    return setAt_ + floor<milliseconds>(sinceSet());
}

namespace {

// Reads exactly `count` decimal digits at the front of `text`.
std::optional<int> digits(std::string_view& text, size_t count) {
    if (text.size() < count) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return value;
}

bool skip(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<ParsedTime> parseIsoTime(std::string_view text) {
    std::optional<int> y = digits(text, 4), mo, d, h, mi, se;
    if (y && skip(text, '-')) mo = digits(text, 2);
    if (mo && skip(text, '-')) d = digits(text, 2);
    if (d && (skip(text, 'T') || skip(text, ' '))) h = digits(text, 2);
    if (h && skip(text, ':')) mi = digits(text, 2);
    if (mi && skip(text, ':')) se = digits(text, 2);
    if (!se || *y == 0 || *h > 23 || *mi > 59 || *se > 59) return std::nullopt;
    year_month_day date{year(*y), month(unsigned(*mo)), day(unsigned(*d))};
    if (!date.ok()) return std::nullopt;
    // Fractional seconds: the clock keeps milliseconds, further digits are dropped.
    milliseconds fraction{0};
    if (skip(text, '.')) {
        size_t count = 0;
        int scale = 100;
        for (; count < text.size() && text[count] >= '0' && text[count] <= '9';
             ++count, scale /= 10)
            fraction += milliseconds((text[count] - '0') * scale);
        if (count == 0) return std::nullopt;
        text.remove_prefix(count);
    }
    ParsedTime out;
    if (!text.empty() && !(text.size() == 1 && text[0] == 'Z')) {
        bool west = text[0] == '-';
        if (!west && text[0] != '+') return std::nullopt;
        text.remove_prefix(1);
        std::optional<int> oh = digits(text, 2), om;
        if (oh && skip(text, ':')) om = digits(text, 2);
        if (!om || !text.empty() || *oh > 23 || *om > 59) return std::nullopt;
        out.offset = minutes((*oh * 60 + *om) * (west ? -1 : 1));
    }
    // The text gives local wall time with its offset; UTC is that minus the offset.
    out.utc = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*se) + fraction - out.offset;
    return out;
}

std::string formatIsoTime(UtcTime time) {
    // Any 64-bit time can reach here (a damaged cache, say); outside the years
    // ISO-8601 writes with four digits it is shown at the nearest edge, as the
    // calendar arithmetic below would overflow near the 64-bit limits.
    constexpr UtcTime first = sys_days(year(0) / January / 1);
    constexpr UtcTime last = sys_days(year(9999) / December / 31) + days(1) - milliseconds(1);
    time = std::clamp(time, first, last);
    auto days = floor<std::chrono::days>(time);
    year_month_day ymd(days);
    hh_mm_ss hms(time - days);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                  int(hms.minutes().count()), int(hms.seconds().count()),
                  int(hms.subseconds().count()));
    return buf;
}

std::string formatIsoTime(UtcTime time, minutes offset) {
    std::string text = formatIsoTime(time + offset);
    text.pop_back(); // the "Z"
    minutes size = offset < minutes(0) ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < minutes(0) ? '-' : '+',
                  int(size.count() / 60), int(size.count() % 60));
    return text + zone;
}

} // namespace gyrix
