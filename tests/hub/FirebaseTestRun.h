#pragma once

#include "QuorvexTestRun.h"
#include "TempDir.h"
#include "hub/analytics/FirebaseManager.h"
#include "sdk/AnalyticsStandIn.h"
#include "sdk/AttributionStandIn.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace gyrix::testing {

// A data directory of its own, removed afterwards.
struct TempDataDir {
    explicit TempDataDir(const std::string& name) : dir("firebase-" + name), path(dir.path()) {
        std::filesystem::remove_all(path); // the services make it themselves
    }
    test::TempDir dir;
    std::filesystem::path path;
};

// One run from the splash scene until the remote values are applied.
struct FirebaseTestRun : QuorvexTestRun {
    explicit FirebaseTestRun(const std::filesystem::path& dataDir = {}) {
        engine.app().dataDir = dataDir;
    }
    // What the remote values need: consent, dependency check, defaults, fetch,
    // activation, each handed back a frame later.
    Quorvex& start() {
        Quorvex& hub = loadSplash();
        advance(3);
        return hub;
    }
    FirebaseManager& firebase() { return *FirebaseManager::Instance(); }
    const std::vector<AnalyticsEvent>& events() {
        return dynamic_cast<AnalyticsStandIn&>(AnalyticsSdk::get()).events();
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const AnalyticsEvent& e : events())
            names.push_back(e.name);
        return names;
    }
    const std::vector<nlohmann::ordered_json>& attribution() {
        return dynamic_cast<AttributionStandIn&>(AttributionSdk::get()).records();
    }
};

} // namespace gyrix::testing
