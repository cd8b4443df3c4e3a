/*
 * Acts on the two answers a player has to a lost connection: a retry hides the layout fitting the
 * current orientation once the app is reachable and otherwise just records the attempt, while
 * leaving records an event and quits.
 */
#include "hub/NoInternetDialog.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

const FieldTableBase& NoInternetDialog::fields() {
    static const FieldTable<NoInternetDialog> table =
        FieldTable<NoInternetDialog>("The blocking dialog shown while the network is gone.")
            .field("landscape", &NoInternetDialog::landscape,
                   "layout for a device held landscape-left")
            .field("portrait", &NoInternetDialog::portrait, "layout for every other orientation");
    return table;
}

// Null when the reference for the current orientation is unset, which is why both callers test the
// result before using it.
GameObject* NoInternetDialog::layout() const {
    return DeviceProfile::of(engine()).orientation() == DeviceOrientation::LandscapeLeft
               ? landscape.get()
               : portrait.get();
}

void NoInternetDialog::showLayout() {
    if (GameObject* shown = layout()) shown->setActive(true);
}

void NoInternetDialog::retry() {
    if (engine().app().isReachable()) {
        if (GameObject* shown = layout()) shown->setActive(false);
        return;
    }
    // Still offline: the layout stays up, and the attempt is recorded if a hub exists.
    if (Quorvex* hub = Quorvex::Instance(engine())) {
        hub->logEvent("RetryInternetCheck");
        hub->log("There is No Network Connection.");
    }
}

void NoInternetDialog::quite() {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->logEvent("AppQuitNoInternet");
    engine().app().quit();
}

} // namespace gyrix
