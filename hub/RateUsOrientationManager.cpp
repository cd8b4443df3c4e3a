#include "hub/RateUsOrientationManager.h"

#include "engine/scene_format/SceneDescription.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

void RateUsOrientationManager::load(FieldReader& fields) {
    fields.read("LandscapeDialog", LandscapeDialog);
    fields.read("PortraitDialog", PortraitDialog);
}

void RateUsOrientationManager::OnEnable() {
    DeviceOrientation o = DeviceProfile::get().orientation();
    bool upright = o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown;
    if (GameObject* shown = upright ? PortraitDialog.get() : LandscapeDialog.get())
        shown->setActive(true);
}

} // namespace gyrix
