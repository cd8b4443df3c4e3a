/*
 * Shows one of two dialog layouts according to how the device is held when the component is
 * enabled. The orientation is read at that moment, so turning the device while the dialog is open
 * does not swap the layout.
 */
#include "hub/RateUsOrientationManager.h"

#include "engine/scene_format/FieldTable.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

const FieldTableBase& RateUsOrientationManager::fields() {
    static const FieldTable<RateUsOrientationManager> table =
        FieldTable<RateUsOrientationManager>(
            "Picks the rate-us dialog's layout each time the dialog opens.")
            .field("LandscapeDialog", &RateUsOrientationManager::LandscapeDialog,
                   "landscape either way, or orientation unknown")
            .field("PortraitDialog", &RateUsOrientationManager::PortraitDialog,
                   "portrait either way up");
    return table;
}

void RateUsOrientationManager::OnEnable() {
    DeviceOrientation o = DeviceProfile::of(engine()).orientation();
    bool upright = o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown;
    // Anything but the two portrait values takes the landscape branch; an unset reference shows
    // nothing.
    if (GameObject* shown = upright ? PortraitDialog.get() : LandscapeDialog.get())
        shown->setActive(true);
}

} // namespace gyrix
