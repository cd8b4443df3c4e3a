#pragma once

#include "sdk/StoreError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace gyrix {

class Engine;

// A review flow the store has prepared; launching it shows the store's
// review sheet over the app.
struct ReviewInfo {
    uint64_t flow = 0; // the store's number for the flow
};

// A client of the store's in-app review service. Each completion runs once,
// later, on the main thread (never inside the call).
class ReviewManager {
public:
    using FlowCompletion = std::function<void(std::optional<StoreError> error, ReviewInfo info)>;
    using LaunchCompletion = std::function<void(std::optional<StoreError> error)>;

    virtual ~ReviewManager() = default;
    // Prepares a flow: its information, or an error.
    virtual void requestReviewFlow(FlowCompletion done) = 0;
    // Shows the sheet of a prepared flow; answers once the sheet is up (no
    // error) or could not be shown. Whether the player reviews is never told.
    virtual void launchReviewFlow(const ReviewInfo& info, LaunchCompletion done) = 0;
};

// The store's in-app review service.
class ReviewSdk {
public:
    virtual ~ReviewSdk() = default;
    virtual std::shared_ptr<ReviewManager> createClient() = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static ReviewSdk& get();
    static ReviewSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<ReviewSdk> sdk);
};

} // namespace gyrix
