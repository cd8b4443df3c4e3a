#include "hub/ATTDialog.h"

#include "engine/scene_format/SceneDescription.h"
#include "hub/Quorvex.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

void ATTDialog::load(FieldReader& fields) {
    fields.read("portrait", portrait);
    fields.read("landscape", landscape);
}

void ATTDialog::Start() {
    bool upright = DeviceProfile::get().orientation() == DeviceOrientation::Portrait;
    if (GameObject* shown = upright ? portrait.get() : landscape.get()) shown->setActive(true);
}

void ATTDialog::OKClicked() {
    if (Quorvex* hub = Quorvex::Instance()) hub->log("Showing ATT Dialog.");
}

} // namespace gyrix
