#pragma once

#include "sdk/AppUpdateSdk.h"
#include "sdk/JsonLinesFile.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The store's update service on this machine, answering as the device
// profile's "appUpdate" member says. Everything it receives is appended to
// app_update.jsonl in the data directory ("op": "createClient", "getInfo",
// "startUpdate", "completeUpdate", each with its "outcome") and kept in memory
// for the run. Like the store, it refuses to start an update it does not
// offer and to complete one that was not downloaded. A completion that
// succeeds ends the run as the restart into the new version would: the
// outcome "restart" is recorded, the log says so, and the app quits cleanly.
class AppUpdateStandIn : public AppUpdateSdk {
public:
    explicit AppUpdateStandIn(Engine& engine);

    static constexpr std::string_view FileName = "app_update.jsonl";

    std::shared_ptr<AppUpdateManager> createClient() override;

    // The latest calls of this run (see keepRecent), as written to the file.
    const std::vector<nlohmann::ordered_json>& records() const { return records_; }

private:
    class Client;
    void getInfo(AppUpdateManager::InfoCompletion done);
    std::shared_ptr<const AppUpdateRequest> start(const AppUpdateInfo& info,
                                                  const AppUpdateOptions& options);
    void complete(AppUpdateManager::CompletionFailure failed);
    void record(nlohmann::ordered_json entry);

    Engine& engine_;
    JsonLinesFile file_;
    std::vector<nlohmann::ordered_json> records_;
    bool downloaded_ = false; // a started update finished downloading
};

} // namespace gyrix
