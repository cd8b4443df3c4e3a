#pragma once

#include "sdk/JsonLinesFile.h"
#include "sdk/ReviewSdk.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The store's review service on this machine, answering as the device
// profile's "review" member says. Everything it receives is appended to
// review.jsonl in the data directory ("op": "createClient", "requestFlow",
// "launch" with their "outcome"; "sheetShown", "sheetClosed") and kept in
// memory for the run. A shown sheet takes the app's focus until it is closed
// (see ReviewSheet), as the store's sheet does on a device.
class ReviewStandIn : public ReviewSdk {
public:
    explicit ReviewStandIn(Engine& engine);

    static constexpr std::string_view FileName = "review.jsonl";

    std::shared_ptr<ReviewManager> createClient() override;

    // The latest calls of this run (see keepRecent), as written to the file.
    const std::vector<nlohmann::ordered_json>& records() const { return records_; }

private:
    class Client;
    void requestFlow(ReviewManager::FlowCompletion done);
    void launch(const ReviewInfo& info, ReviewManager::LaunchCompletion done);
    void showSheet(uint64_t flow);
    void record(nlohmann::ordered_json entry);

    Engine& engine_;
    JsonLinesFile file_;
    std::vector<nlohmann::ordered_json> records_;
    uint64_t flows_ = 0;
};

} // namespace gyrix
