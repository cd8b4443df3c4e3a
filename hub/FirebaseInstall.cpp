#include "hub/FirebaseInstall.h"

#include "engine/core/ComponentRegistry.h"
#include "hub/Quorvex_Adjust.h"
#include "hub/Quorvex_AppsFlyer.h"
#include "hub/SetFirebaseDefaults.h"

namespace gyrix {

void installFirebase() {
    ComponentRegistry& registry = ComponentRegistry::get();
    registry.add<Quorvex_AppsFlyer>();
    registry.add<Quorvex_Adjust>();
    registry.add<SetFirebaseDefaults>().op("fetchRemoteValues",
                                           &SetFirebaseDefaults::fetchRemoteValues);
}

} // namespace gyrix
