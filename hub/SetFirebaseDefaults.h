#pragma once

#include "engine/core/Component.h"
#include "sdk/RemoteConfigSdk.h"

namespace gyrix {

// The game's use of the remote-configuration hook: placed in the splash
// scene, it adds the game's own defaults and hears when the remote values
// have been applied.
class SetFirebaseDefaults : public Component {
    GYRIX_COMPONENT(SetFirebaseDefaults)

public:
    static const FieldTableBase& fields(); // none but its meaning
    void Start() override;

    void setFirebaseRemoteDefaults(RemoteDefaults& defaults);
    void fetchRemoteValues();
};

} // namespace gyrix
