#include "hub/state/HubState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <chrono>

namespace gyrix {

namespace {
UtcTime utcNow() {
    Engine* engine = Engine::current();
    return engine ? engine->clock().utcNow()
                  : std::chrono::time_point_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now());
}
} // namespace

HubState::HubState() : lastAdShownTime(utcNow()) {}

HubState* HubState::Instance() {
    return _Instance.find();
}

HubState* HubState::Instance(Engine& engine) {
    return _Instance.find(engine);
}

void HubState::log(std::string_view msg) {
    if (EnableLogs) {
        Log::get().info("Quorvex: " + std::string(msg));
    } else if (logOnce) {
        logOnce = false;
        Log::get().info("Quorvex: All Logs are Disabled");
    }
}

// ---- The open-ad pause ---------------------------------------------------------------

void HubState::pauseOpenAdsTemporarily() {
    pauseOpenAds = true;
    log("Temporary OpenAds Paused Enabled");
}

void HubState::enableOpenAdsWhichWereTemporarilyPaused() {
    log("Call sent to Enable Temporary OpenAds Paused");
    // A new lift request restarts the 15 s; the pause itself stays until then.
    if (OpenAdWaitRoutineTemp) {
        StopRoutine(OpenAdWaitRoutineTemp);
        OpenAdWaitRoutineTemp = {};
    }
    OpenAdWaitRoutineTemp = StartRoutine(pauseOpenAdTemp());
}

Routine HubState::pauseOpenAdTemp() {
    co_await WaitForSeconds{15};
    // Also lifts a pause raised after the lift request that started this timer.
    pauseOpenAds = false;
    OpenAdWaitRoutineTemp = {};
    log("Temporary OpenAds Paused Disabled");
}

} // namespace gyrix
