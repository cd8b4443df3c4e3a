/*
 * Plays the store's update flow from the device profile: check, download, install. Clients only
 * forward to the one service object, which owns the record file and the `downloaded_` flag, so a
 * download started through one client can be completed through another. Each step settles its
 * error and records its outcome during the call, then posts the answer to the service queue with
 * its own delay from the profile, unless the download is set never to end.
 */
#include "sdk/AppUpdateStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

namespace {

const nlohmann::json& profile(Engine& engine, const char* member) {
    return DeviceProfile::of(engine).at(std::string("appUpdate.") + member);
}

// The profile's error for a step; none when its text is empty.
std::optional<StoreError> stepError(Engine& engine, const char* member) {
    return storeErrorNamed(profile(engine, member).get<std::string>());
}

} // namespace

class AppUpdateStandIn::Client : public AppUpdateManager {
public:
    explicit Client(AppUpdateStandIn& service) : service_(service) {}
    void getAppUpdateInfo(InfoCompletion done) override { service_.getInfo(std::move(done)); }
    std::shared_ptr<const AppUpdateRequest> startUpdate(const AppUpdateInfo& info,
                                                        const AppUpdateOptions& options) override {
        return service_.start(info, options);
    }
    void completeUpdate(CompletionFailure failed) override { service_.complete(std::move(failed)); }

private:
    // Not owned: the service must outlive the clients it hands out.
    AppUpdateStandIn& service_;
};

AppUpdateStandIn::AppUpdateStandIn(Engine& engine)
    : engine_(engine), file_(recordPath(engine, AppUpdateStandIn::FileName)) {}

void AppUpdateStandIn::record(nlohmann::ordered_json entry) {
    nlohmann::ordered_json line;
    // The time goes in first because ordered_json keeps insertion order, so each line starts with
    // it.
    line["time"] = formatIsoTime(engine_.clock().utcNow());
    line.update(entry);
    file_.append(line);
    keepRecent(records_, std::move(line));
}

std::shared_ptr<AppUpdateManager> AppUpdateStandIn::createClient() {
    record({{"op", "createClient"}});
    return std::make_shared<Client>(*this);
}

void AppUpdateStandIn::getInfo(AppUpdateManager::InfoCompletion done) {
    std::optional<StoreError> error = stepError(engine_, "checkError");
    AppUpdateInfo info;
    info.updateAvailable = profile(engine_, "available").get<bool>();
    // A negative number means the staleness is not known: -1 leaves the optional empty, which a
    // successful check records as null, while 0 is a real answer.
    if (int days = profile(engine_, "stalenessDays").get<int>(); days >= 0)
        info.clientVersionStalenessDays = days;
    info.updatePriority = profile(engine_, "priority").get<int>();
    nlohmann::ordered_json entry = {{"op", "getInfo"}};
    if (error) {
        entry["outcome"] = storeOutcome(error, "");
    } else {
        entry["outcome"] = info.updateAvailable ? "available" : "notAvailable";
        entry["stalenessDays"] = info.clientVersionStalenessDays
                                     ? nlohmann::ordered_json(*info.clientVersionStalenessDays)
                                     : nlohmann::ordered_json();
        entry["priority"] = info.updatePriority;
    }
    record(std::move(entry));
    ServiceQueue::of(engine_).post(profile(engine_, "checkSeconds").get<float>(),
                                   [done = std::move(done), error, info] { done(error, info); });
}

std::shared_ptr<const AppUpdateRequest> AppUpdateStandIn::start(const AppUpdateInfo& info,
                                                                const AppUpdateOptions& options) {
    auto request = std::make_shared<AppUpdateRequest>();
    std::optional<StoreError> error = stepError(engine_, "startError");
    // The profile's own error wins; this one applies only when there is none. It goes by the
    // `info` passed in, not by the profile's current `available`.
    if (!error && !info.updateAvailable) error = StoreError::NoUpdateAvailable;
    bool completes = profile(engine_, "startCompletes").get<bool>();
    record({{"op", "startUpdate"},
            {"type", "flexible"},
            {"allowAssetPackDeletion", options.allowAssetPackDeletion},
            {"outcome", completes ? storeOutcome(error, "downloaded") : "never"}});
    // A download that never ends leaves the request pending for the run.
    if (!completes) return request;
    // The caller's const view and this lambda share one request, so polling sees the change.
    // `downloaded_` turns true only after the delay, and not at all for a failed start.
    ServiceQueue::of(engine_).post(profile(engine_, "startSeconds").get<float>(),
                                   [this, request, error] {
                                       request->error = error;
                                       request->IsDone = true;
                                       if (!error) downloaded_ = true;
                                   });
    return request;
}

void AppUpdateStandIn::complete(AppUpdateManager::CompletionFailure failed) {
    std::optional<StoreError> error = stepError(engine_, "completeError");
    // The flag is read during the call, not when the answer runs: with the default `startSeconds`
    // of 2.0, completing 1 second after the first start is refused with NotDownloaded.
    if (!error && !downloaded_) error = StoreError::NotDownloaded;
    record({{"op", "completeUpdate"}, {"outcome", storeOutcome(error, "restart")}});
    ServiceQueue::of(engine_).post(profile(engine_, "completeSeconds").get<float>(),
                                   [this, failed = std::move(failed), error] {
                                       // A failure ends here, so the app quits only when no error
                                       // was found.
                                       if (error) return failed(*error);
                                       Log::get().info("App update installed: the app restarts "
                                                       "into the new version (stand-in)");
                                       engine_.app().quit();
                                   });
}

} // namespace gyrix
