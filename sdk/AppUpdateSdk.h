#pragma once

#include "sdk/StoreError.h"

#include <functional>
#include <memory>
#include <optional>

namespace gyrix {

class Engine;

// What the store says about an update of the running app.
struct AppUpdateInfo {
    bool updateAvailable = false;
    std::optional<int> clientVersionStalenessDays; // days since the update came out, if known
    int updatePriority = 0;                        // the developer's priority, 0 to 5
};

// How an update is to run: a flexible one (downloaded while the app goes on).
struct AppUpdateOptions {
    bool allowAssetPackDeletion = false; // the store may delete asset packs to make room
};

// A started update; the service sets it done when the download ends, with an
// error when it failed.
struct AppUpdateRequest {
    bool IsDone = false;
    std::optional<StoreError> error;
};

// A client of the store's in-app update service. Each completion runs once,
// later, on the main thread (never inside the call).
class AppUpdateManager {
public:
    using InfoCompletion = std::function<void(std::optional<StoreError> error, AppUpdateInfo info)>;
    using CompletionFailure = std::function<void(StoreError error)>;

    virtual ~AppUpdateManager() = default;
    virtual void getAppUpdateInfo(InfoCompletion done) = 0;
    // Starts downloading; the caller polls the request.
    virtual std::shared_ptr<const AppUpdateRequest>
    startUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) = 0;
    // Installs the downloaded update and restarts the app, so nothing after it
    // runs; `failed` runs only when it cannot.
    virtual void completeUpdate(CompletionFailure failed) = 0;
};

// The store's in-app update service.
class AppUpdateSdk {
public:
    virtual ~AppUpdateSdk() = default;
    virtual std::shared_ptr<AppUpdateManager> createClient() = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static AppUpdateSdk& get();
    static AppUpdateSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<AppUpdateSdk> sdk);
};

} // namespace gyrix
