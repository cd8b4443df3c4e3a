#pragma once

#include "hub/FirebaseTestRun.h"
#include "sdk/AdScreen.h"
#include "sdk/AdTraffic.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix::testing {

// One run of the app from the splash scene with the ad networks' stand-ins,
// steered by the device profile lines given.
struct OpenAdsRun : FirebaseTestRun {
    LogCapture log;

    explicit OpenAdsRun(std::vector<std::string> profileLines = {},
                        const std::filesystem::path& dataDir = {})
        : FirebaseTestRun(dataDir) {
        for (const std::string& line : profileLines)
            profile(line.c_str());
    }

    // Runs frames until `done` holds, at most `limit` game seconds; whether it held.
    bool until(const std::function<bool()>& done, float limit = 30) {
        for (int frame = 0; frame < int(limit * 60); ++frame) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool untilLogged(std::string_view line, float limit = 30) {
        return until([&] { return log.contains(line); }, limit);
    }

    const std::vector<AdTraffic::Entry>& traffic() { return engine.context<AdTraffic>().entries(); }
    // The calls the networks' SDKs received (not their ads'), "network.operation".
    std::vector<std::string> sdkCalls() {
        std::vector<std::string> calls;
        for (const AdTraffic::Entry& e : traffic())
            if (e.format == "sdk" && !e.operation.empty())
                calls.push_back(e.network + "." + e.operation);
        return calls;
    }
    // The arguments of the first call `network.operation` to the SDKs.
    nlohmann::ordered_json sdkArguments(std::string_view network, std::string_view operation) {
        for (const AdTraffic::Entry& e : traffic())
            if (e.network == network && e.operation == operation) return e.arguments;
        return nullptr;
    }
    // App-open calls of one operation ("load", "show").
    size_t appOpenCalls(std::string_view operation) {
        size_t n = 0;
        for (const AdTraffic::Entry& e : traffic())
            n += e.format == "appOpen" && e.operation == operation;
        return n;
    }
    size_t eventCount(std::string_view name) {
        size_t n = 0;
        for (const AnalyticsEvent& e : events())
            n += e.name == name;
        return n;
    }
    AdScreen& screen() { return engine.context<AdScreen>(); }
};

} // namespace gyrix::testing
