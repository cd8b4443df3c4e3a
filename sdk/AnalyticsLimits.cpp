/*
 * Holds analytics events to the service's limits and returns what would be recorded in their
 * place. collect settles the event name first, then the count of distinct names, and only then the
 * parameters. A refusal in the first two steps replaces the whole event, while a refused parameter
 * is left out and the rest go on. names_ holds the names counted so far; collect adds each new one
 * to the set and to the file, and the constructor reads that file back.
 */
#include "sdk/AnalyticsLimits.h"

#include "engine/core/JsonText.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

namespace gyrix {

namespace {

constexpr std::array<std::string_view, 3> kReservedPrefixes{"firebase_", "google_", "ga_"};

// The events the service collects by itself.
constexpr std::array<std::string_view, 31> kReservedEvents{
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

constexpr std::array<std::string_view, 1> kReservedParameters{"firebase_conversion"};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
size_t characters(std::string_view text) {
    // In UTF-8 a continuation byte has the top bits 10. "é" is the bytes C3 A9: C3 is counted and
    // A9 is not, which makes one character.
    size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Stops at the byte that would start character number limit + 1, so no sequence is cut in half.
// "aéb" with a limit of 2 ends at byte 3 and gives "aé".
std::string firstCharacters(std::string_view text, size_t limit) {
    size_t count = 0, end = 0;
    for (; end < text.size(); ++end) {
        bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && count++ == limit) break;
    }
    return std::string(text.substr(0, end));
}

// A name for a log line: quoted, control characters escaped, long ones cut.
std::string shown(std::string_view name) {
    // The replace handler matters because a refused name may hold invalid UTF-8, on which a
    // default dump throws.
    return nlohmann::json(abbreviated(name, 60))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// Returns the first problem found, or an empty string for a good name. The length check relies on
// the character check before it, since only then does size() count characters.
std::string nameProblem(std::string_view name, bool reserved) {
    if (name.empty()) return "its name is empty";
    if (!isAsciiLetter(name.front())) return "its name does not start with a letter";
    for (char c : name)
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_')
            return "its name holds characters other than letters, digits and underscores";
    // Only ASCII is left: bytes are characters.
    if (name.size() > AnalyticsLimits::MaxNameLength)
        return "its name has " + std::to_string(name.size()) + " characters, at most " +
               std::to_string(AnalyticsLimits::MaxNameLength);
    for (std::string_view prefix : kReservedPrefixes)
        if (name.starts_with(prefix))
            return "its name starts with the reserved prefix \"" + std::string(prefix) + "\"";
    if (reserved) return "its name is reserved by the service";
    return {};
}

bool isText(const AnalyticsParameter& p) {
    return std::holds_alternative<std::string>(p.value);
}

} // namespace

AnalyticsLimits::AnalyticsLimits(std::filesystem::path namesFile) : file_(namesFile) {
    // With no path there is nothing to read, and the set starts empty.
    if (namesFile.empty()) return;
    // What an earlier run recorded; a damaged line (a killed write) counts for nothing.
    std::ifstream in(namesFile);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a line that does not parse gives a discarded value, which is
        // not an object and so is skipped.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        std::string name = entry["name"];
        // Names are checked again on reading, so a line with a name the limits refuse does not use
        // up part of the budget. Repeated names collapse in the set.
        if (eventNameProblem(name).empty()) names_.insert(std::move(name));
    }
}

std::string AnalyticsLimits::eventNameProblem(std::string_view name) {
    return nameProblem(name, listed(kReservedEvents, name));
}

std::string AnalyticsLimits::parameterNameProblem(std::string_view name) {
    return nameProblem(name, listed(kReservedParameters, name));
}

AnalyticsLimits::Collected AnalyticsLimits::collect(std::string_view name,
                                                    std::vector<AnalyticsParameter> parameters) {
    // Builds the replacement for a dropped event. The name is cut to 100 characters because it now
    // travels as a text value and is itself bound by that limit.
    auto dropped = [name](ErrorCode code, const std::string& why) {
        return Collected{std::string(ErrorEvent),
                         {{std::string(ErrorParameter), int64_t(code)},
                          {std::string(ErrorValueParameter), firstCharacters(name, MaxTextLength)}},
                         "event " + shown(name) + " dropped: " + why + " (firebase_error " +
                             std::to_string(code) + ")"};
    };
    if (std::string why = eventNameProblem(name); !why.empty())
        return dropped(InvalidEventName, why);
    // Only a new name can hit the limit: with 500 names known, those 500 still pass and another
    // one is dropped with code 8. A new name is counted before its parameters are looked at, so it
    // counts even if all of them are dropped.
    if (!names_.contains(name)) {
        if (names_.size() >= MaxEventNames)
            return dropped(TooManyEventNames, "the app instance has logged " +
                                                  std::to_string(MaxEventNames) +
                                                  " distinct event names already");
        names_.emplace(name);
        file_.append({{"name", name}});
    }

    Collected out{std::string(name), {}, {}};
    std::optional<ErrorCode> first;
    std::string why;
    // Keeps the code of the first problem but collects the text of all of them, joined with
    // semicolons.
    auto drop = [&](ErrorCode code, const std::string& what) {
        if (!first) first = code;
        why += (why.empty() ? "" : "; ") + what;
    };
    // The cut goes by position in the list sent. With 27 parameters the last two are lost even if
    // some of the first 25 are dropped as well.
    size_t kept = std::min(parameters.size(), MaxParameters);
    for (size_t i = 0; i < kept; ++i) {
        AnalyticsParameter& p = parameters[i];
        // Numbers count as length 0, so only text can be too long.
        size_t length = isText(p) ? characters(std::get<std::string>(p.value)) : 0;
        if (std::string problem = parameterNameProblem(p.name); !problem.empty())
            drop(InvalidParameterName, "parameter " + shown(p.name) + " dropped: " + problem);
        else if (length > MaxTextLength)
            drop(ValueTooLong, "parameter " + shown(p.name) + " dropped: its value has " +
                                   std::to_string(length) + " characters, at most " +
                                   std::to_string(MaxTextLength));
        else
            out.parameters.push_back(std::move(p));
    }
    // Comes after the loop, so a bad name or value among the first 25 decides the code, and code 5
    // is reported only if those were all fine.
    if (parameters.size() > kept)
        drop(TooManyParameters, "parameters past the first " + std::to_string(MaxParameters) +
                                    " dropped (" + std::to_string(parameters.size() - kept) + ")");
    if (first) {
        // Added after the limit has been applied and not counted against it: 27 good parameters
        // leave 25 and this one.
        out.parameters.push_back({std::string(ErrorParameter), int64_t(*first)});
        out.problem = "event " + shown(name) + " changed: " + why + " (firebase_error " +
                      std::to_string(*first) + ")";
    }
    return out;
}

} // namespace gyrix
