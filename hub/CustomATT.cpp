/*
 * Activates one of two layout objects on start, by the device orientation read at that moment;
 * Start does not watch for later rotation.
 */
#include "hub/CustomATT.h"

#include "engine/scene_format/FieldTable.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

const FieldTableBase& CustomATT::fields() {
    static const FieldTable<CustomATT> table =
        FieldTable<CustomATT>(
            "A second tracking-permission explanation screen; it only picks its layout.")
            .field("portait", &CustomATT::portait,
                   "layout for every orientation but landscape-left")
            .field("landscape", &CustomATT::landscape, "layout for a device held landscape-left");
    return table;
}

void CustomATT::Start() {
    bool left = DeviceProfile::of(engine()).orientation() == DeviceOrientation::LandscapeLeft;
    // An unassigned reference is skipped, and the other layout is left as it is, not deactivated.
    if (GameObject* shown = left ? landscape.get() : portait.get()) shown->setActive(true);
}

} // namespace gyrix
