/*
 * Hooks the game's own remote-configuration code into the hub. Start hands over two callbacks: one
 * adds defaults to a table that the caller owns, the other is told about the remote values and
 * logs that it was called.
 */
#include "hub/SetFirebaseDefaults.h"

#include "engine/core/Object.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"

namespace gyrix {

void SetFirebaseDefaults::Start() {
    Quorvex* hub = Quorvex::Instance(engine());
    if (!hub) return;
    // The callbacks may be called well after Start, so they capture a Ref they can test instead of
    // a bare this pointer.
    Ref<SetFirebaseDefaults> self(this);
    hub->setFirebaseRemoteFuntionsForGameLogic(
        [self](RemoteDefaults& defaults) {
            if (self) self->setFirebaseRemoteDefaults(defaults);
        },
        [self] {
            if (self) self->fetchRemoteValues();
        });
}

void SetFirebaseDefaults::setFirebaseRemoteDefaults(RemoteDefaults& defaults) {
    Quorvex* hub = Quorvex::Instance(engine());
    if (hub) hub->log("customRemote");
    // The explicit int64_t matches the 64-bit integers in which remote values are read.
    defaults.add("Var`", int64_t(1));
    defaults.add("Var1", int64_t(2));
    defaults.add("Var2", int64_t(3));
    defaults.add("Var3", int64_t(4));
    if (hub) hub->log("customRemote End");
}

void SetFirebaseDefaults::fetchRemoteValues() {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->log("fetchRemoteValues");
}

const FieldTableBase& SetFirebaseDefaults::fields() {
    static const FieldTable<SetFirebaseDefaults> table{
        "Adds the game's own remote-configuration defaults and hears when the remote values are "
        "applied."};
    return table;
}

} // namespace gyrix
