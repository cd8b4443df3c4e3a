/*
 * Registers three component types in the engine's registry; only the defaults hook also binds an
 * operation, so that its fetch of remote values can be invoked by name.
 */
#include "hub/FirebaseInstall.h"

#include "engine/core/ComponentRegistry.h"
#include "hub/SetFirebaseDefaults.h"
#include "hub/analytics/Quorvex_Adjust.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"

namespace gyrix {

void installFirebase(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<Quorvex_AppsFlyer>();
    registry.add<Quorvex_Adjust>();
    registry.add<SetFirebaseDefaults>().op("fetchRemoteValues",
                                           &SetFirebaseDefaults::fetchRemoteValues);
}

} // namespace gyrix
