/*
 * Plays the store's two-step review: a request hands out a flow number, and a launch with that
 * number puts up the sheet. The outcome is settled and recorded during the call, while the
 * completion, and the sheet with it, waits in the service queue for the profile's delay. Clients
 * only forward to the service, which owns the flow counter and the records.
 */
#include "sdk/ReviewStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ReviewSheet.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

namespace {

const nlohmann::json& profile(Engine& engine, const char* member) {
    return DeviceProfile::of(engine).at(std::string("review.") + member);
}

// The profile's error for a step; none when its text is empty.
std::optional<StoreError> stepError(Engine& engine, const char* member) {
    return storeErrorNamed(profile(engine, member).get<std::string>());
}

} // namespace

// Clients share the service's flow counter, so a flow requested through one can be launched
// through another. The plain reference means a client must not be called once the service is gone.
class ReviewStandIn::Client : public ReviewManager {
public:
    explicit Client(ReviewStandIn& service) : service_(service) {}
    void requestReviewFlow(FlowCompletion done) override { service_.requestFlow(std::move(done)); }
    void launchReviewFlow(const ReviewInfo& info, LaunchCompletion done) override {
        service_.launch(info, std::move(done));
    }

private:
    ReviewStandIn& service_;
};

ReviewStandIn::ReviewStandIn(Engine& engine)
    : engine_(engine), file_(recordPath(engine, ReviewStandIn::FileName)) {}

// Time goes in first because ordered JSON keeps insertion order. The line is moved into memory
// last, after the file has taken it.
void ReviewStandIn::record(nlohmann::ordered_json entry) {
    nlohmann::ordered_json line;
    line["time"] = formatIsoTime(engine_.clock().utcNow());
    line.update(entry);
    file_.append(line);
    keepRecent(records_, std::move(line));
}

std::shared_ptr<ReviewManager> ReviewStandIn::createClient() {
    record({{"op", "createClient"}});
    return std::make_shared<Client>(*this);
}

void ReviewStandIn::requestFlow(ReviewManager::FlowCompletion done) {
    std::optional<StoreError> error = stepError(engine_, "requestError");
    // A failed request uses up no number and reports flow 0; the first success is flow 1.
    ReviewInfo info{error ? 0 : ++flows_};
    record({{"op", "requestFlow"}, {"flow", info.flow}, {"outcome", storeOutcome(error, "ready")}});
    ServiceQueue::of(engine_).post(profile(engine_, "requestSeconds").get<float>(),
                                   [done = std::move(done), error, info] { done(error, info); });
}

void ReviewStandIn::launch(const ReviewInfo& info, ReviewManager::LaunchCompletion done) {
    std::optional<StoreError> error = stepError(engine_, "launchError");
    // After two successful requests flows 1 and 2 pass, while 0 and 3 become InternalError. An
    // error set in the profile comes first.
    if (!error && (info.flow == 0 || info.flow > flows_)) error = StoreError::InternalError;
    record({{"op", "launch"}, {"flow", info.flow}, {"outcome", storeOutcome(error, "shown")}});
    float seconds = profile(engine_, "launchSeconds").get<float>();
    ServiceQueue::of(engine_).post(seconds,
                                   [this, done = std::move(done), error, flow = info.flow] {
                                       // The sheet is up, and has taken the focus, before the
                                       // launch answers.
                                       if (!error) showSheet(flow);
                                       done(error);
                                   });
}

void ReviewStandIn::showSheet(uint64_t flow) {
    record({{"op", "sheetShown"}, {"flow", flow}});
    Log::get().info("Review sheet shown (stand-in)");
    engine_.setFocus(false);
    ReviewSheet& sheet = engine_.context<ReviewSheet>();
    // The number ties the timed close below to this showing: if the sheet was closed sooner and
    // another is up, the late close leaves that one alone.
    int showing = sheet.show([this, flow] {
        record({{"op", "sheetClosed"}, {"flow", flow}});
        Log::get().info("Review sheet closed (stand-in)");
        engine_.setFocus(true);
    });
    // In the window a person closes it; headless, the profile's viewer does.
    if (DeviceProfile::of(engine_).viewerActs())
        ServiceQueue::of(engine_).post(profile(engine_, "sheetSeconds").get<float>(),
                                       [&sheet, showing] { sheet.closeShowing(showing); });
}

} // namespace gyrix
