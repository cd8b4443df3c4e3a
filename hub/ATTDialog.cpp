/*
 * Picks one of two explanation layouts at start, from the device's orientation at that moment; a
 * later rotation does not swap them.
 */
#include "hub/ATTDialog.h"

#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

const FieldTableBase& ATTDialog::fields() {
    static const FieldTable<ATTDialog> table =
        FieldTable<ATTDialog>("The explanation shown before the tracking-permission request.")
            .field("portrait", &ATTDialog::portrait, "layout for a device held portrait")
            .field("landscape", &ATTDialog::landscape, "layout for every other orientation");
    return table;
}

void ATTDialog::Start() {
    bool upright = DeviceProfile::of(engine()).orientation() == DeviceOrientation::Portrait;
    // The other layout is left as it is, so a scene has to hold both inactive; an unset reference
    // shows nothing.
    if (GameObject* shown = upright ? portrait.get() : landscape.get()) shown->setActive(true);
}

void ATTDialog::OKClicked() {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->log("Showing ATT Dialog.");
}

} // namespace gyrix
