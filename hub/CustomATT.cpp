#include "hub/CustomATT.h"

#include "engine/scene_format/SceneDescription.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

void CustomATT::load(FieldReader& fields) {
    fields.read("portait", portait);
    fields.read("landscape", landscape);
}

void CustomATT::Start() {
    bool left = DeviceProfile::get().orientation() == DeviceOrientation::LandscapeLeft;
    if (GameObject* shown = left ? landscape.get() : portait.get()) shown->setActive(true);
}

} // namespace gyrix
