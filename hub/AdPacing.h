#pragma once

#include "engine/core/Routine.h"

#include <functional>

namespace gyrix {

class Quorvex;

// The interstitial time rule and ad breaks, on the hub's state (its
// lastAdShownTime, adTimerInter, EnableAdBreak, AdBreakTimer and ad-break
// fields). The hub's facade forwards here.
class AdPacing {
public:
    // True when more than adTimerInter seconds have passed since the last
    // full-screen ad (strictly more; a clock set back gives a negative time
    // and keeps it false until the clock has caught up).
    static bool canShowInterBecauseOfTimeCheck(Quorvex& hub);

    // Every AdBreakTimer seconds of game time (or once), runs
    // YourAdBreakFuntion when the time rule allows an interstitial. Only while
    // EnableAdBreak; an ad break set earlier is replaced.
    static void setAdBreakCallBack(Quorvex& hub, std::function<void()> YourAdBreakFuntion,
                                   bool runOnlyOnce);
    // Stops the ad break, also from inside its own callback.
    static void stopAdBreakLogic(Quorvex& hub);

    // One wait of the ad-break timer, a routine of the hub.
    static Routine AdBreakRoutine(Quorvex& hub, bool runOnlyOnce);
};

} // namespace gyrix
