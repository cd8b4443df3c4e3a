#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gyrix {

class Engine;

// One parameter of an analytics event: text, a 64-bit integer or a decimal.
struct AnalyticsParameter {
    using Value = std::variant<std::string, int64_t, double>;
    std::string name;
    Value value;
    bool operator==(const AnalyticsParameter&) const = default;
};

// The analytics service's client SDK: events by name, with their parameters
// in order. Sending needs no answer, so nothing calls back.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) = 0;
    void logEvent(std::string_view name) { logEvent(name, {}); }

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static AnalyticsSdk& get();
    static AnalyticsSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<AnalyticsSdk> sdk);
};

} // namespace gyrix
