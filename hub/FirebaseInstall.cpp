/*
 * Registers three components in the registry of the given engine.
 */
#include "hub/FirebaseInstall.h"

#include "engine/core/ComponentRegistry.h"
#include "hub/Quorvex_Adjust.h"
#include "hub/Quorvex_AppsFlyer.h"
#include "hub/SetFirebaseDefaults.h"

namespace gyrix {

void installFirebase(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<Quorvex_AppsFlyer>();
    registry.add<Quorvex_Adjust>();
    // The extra op entry ties the name "fetchRemoteValues" to the method of the same name.
    registry.add<SetFirebaseDefaults>().op("fetchRemoteValues",
                                           &SetFirebaseDefaults::fetchRemoteValues);
}

} // namespace gyrix
