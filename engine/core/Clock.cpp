#include "engine/core/Clock.h"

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
FakeClock::FakeClock() : now_(sys_days(year(2026) / January / 1)) {}

std::optional<ParsedTime> parseIsoTime(std::string_view text) {
    std::string s(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, consumed = 0;
    ParsedTime out;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10)
        return std::nullopt;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
        std::string r(rest.substr(1));
        int n = 0;
        if (std::sscanf(r.c_str(), "%2d:%2d:%2d%n", &h, &mi, &se, &n) != 3 || n != 8)
            return std::nullopt;
        std::string_view zone = rest.substr(1 + 8);
        if (zone == "Z" || zone.empty()) {
        } else if ((zone[0] == '+' || zone[0] == '-') && zone.size() == 6 && zone[3] == ':') {
            int oh = 0, om = 0;
            std::string z(zone.substr(1));
            if (std::sscanf(z.c_str(), "%2d:%2d", &oh, &om) != 2) return std::nullopt;
            out.offset = minutes((oh * 60 + om) * (zone[0] == '-' ? -1 : 1));
        } else {
            return std::nullopt;
        }
    }
    year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    // The text gives local wall time with its offset; UTC is that minus the offset.
    out.utc = sys_days(date) + hours(h) + minutes(mi) + seconds(se) - out.offset;
    return out;
}

std::string formatIsoTime(UtcTime time) {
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

} // namespace gyrix
