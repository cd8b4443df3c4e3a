#pragma once

#include "sdk/AnalyticsSdk.h"
#include "sdk/JsonLinesFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// The analytics service's documented collection limits, applied as the
// service applies them, so that an event it would drop or change shows in
// development:
// - event and parameter names: 1 to 40 letters, digits and underscores,
//   starting with a letter; no reserved prefix ("firebase_", "google_",
//   "ga_") and no reserved name (the events the service collects itself);
// - at most 25 parameters, text values of at most 100 characters;
// - at most 500 distinct event names per app instance.
// An event it cannot take is dropped and a "firebase_error" event stands
// for it, with the error code ("firebase_error") and the event's name
// ("firebase_error_value"). A parameter it cannot take is dropped, and the
// event carries the code of the first such problem as "firebase_error".
class AnalyticsLimits {
public:
    static constexpr size_t MaxNameLength = 40;
    static constexpr size_t MaxParameters = 25;
    static constexpr size_t MaxTextLength = 100; // characters
    static constexpr size_t MaxEventNames = 500;

    // The service's codes in "firebase_error".
    enum ErrorCode : int64_t {
        InvalidEventName = 2,
        InvalidParameterName = 3,
        ValueTooLong = 4,
        TooManyParameters = 5,
        TooManyEventNames = 8,
    };

    static constexpr std::string_view ErrorEvent = "firebase_error";
    static constexpr std::string_view ErrorParameter = "firebase_error";
    static constexpr std::string_view ErrorValueParameter = "firebase_error_value";

    // The distinct event names live in `namesFile` (one JSON line each), so
    // the count survives restarts of the app; an empty path keeps them for
    // this object's life only.
    explicit AnalyticsLimits(std::filesystem::path namesFile = {});

    struct Collected {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        std::string problem; // what the service did and why, naming the event; empty: nothing
    };
    // What the service records for an event sent to it.
    Collected collect(std::string_view name, std::vector<AnalyticsParameter> parameters);

    size_t eventNameCount() const { return names_.size(); }

    // Why a name is refused; empty when the service takes it.
    static std::string eventNameProblem(std::string_view name);
    static std::string parameterNameProblem(std::string_view name);

private:
    std::set<std::string, std::less<>> names_;
    JsonLinesFile file_;
};

} // namespace gyrix
