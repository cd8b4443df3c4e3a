#include "hub/AdPacing.h"

#include "engine/core/Engine.h"
#include "hub/Quorvex.h"
#include "hub/analytics/FirebaseManager.h"

#include <chrono>

namespace gyrix {

namespace {
double secondsSinceLastAd(Quorvex& hub) {
    auto elapsed = hub.engine().clock().utcNow() - hub.lastAdShownTime;
    return std::chrono::duration<double>(elapsed).count();
}
} // namespace

bool AdPacing::canShowInterBecauseOfTimeCheck(Quorvex& hub) {
    hub.log("LastAdShow Time: " + FirebaseManager::decimalText(secondsSinceLastAd(hub)) + "/" +
            std::to_string(hub.adTimerInter));
    return secondsSinceLastAd(hub) > double(hub.adTimerInter);
}

void AdPacing::setAdBreakCallBack(Quorvex& hub, std::function<void()> YourAdBreakFuntion,
                                  bool runOnlyOnce) {
    if (!hub.EnableAdBreak) {
        hub.log("AdBreak is Disabled..Make sure it is enabled.");
        return;
    }
    // One ad break at a time: a second timer would call the (shared) callback
    // twice as often and could never be stopped.
    if (hub.adBreakRoutine) hub.StopRoutine(hub.adBreakRoutine);
    hub.adBreakCallBack = std::move(YourAdBreakFuntion);
    hub.adBreakRoutine = hub.StartRoutine(AdBreakRoutine(hub, runOnlyOnce));
    hub.log("AdBreak Started");
}

void AdPacing::stopAdBreakLogic(Quorvex& hub) {
    if (!hub.adBreakRoutine) {
        hub.log("AdBreak is not running; there is nothing to stop.");
        return;
    }
    hub.StopRoutine(hub.adBreakRoutine);
    // Cleared, so that a timer stopped from inside its callback does not start
    // a successor, and a second stop says truthfully that nothing runs.
    hub.adBreakRoutine = {};
    hub.log("AdBreak Stopped.");
}

Routine AdPacing::AdBreakRoutine(Quorvex& hub, bool runOnlyOnce) {
    co_await WaitForSeconds{float(hub.AdBreakTimer)};
    // The timer that fires is the one the hub holds; a stop or a new ad break
    // during the callback replaces that handle.
    RoutineHandle self = hub.adBreakRoutine;
    if (canShowInterBecauseOfTimeCheck(hub)) {
        // A copy: the callback may set a new ad break, replacing the stored one.
        if (std::function<void()> callback = hub.adBreakCallBack) callback();
    } else {
        hub.log("Cannot Execute Ad Break because Ad is shown some time ago.");
    }
    if (hub.adBreakRoutine != self) co_return;
    if (runOnlyOnce) {
        hub.adBreakRoutine = {};
        co_return;
    }
    hub.adBreakRoutine = hub.StartRoutine(AdBreakRoutine(hub, false));
    hub.log("AdBreak Timer Restarted.");
}

} // namespace gyrix
