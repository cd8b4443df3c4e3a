#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gyrix {

// The blocking dialog the connectivity check shows when the network is gone:
// retry hides it once the network is back, quit leaves the app.
class NoInternetDialog : public Component {
    GYRIX_COMPONENT(NoInternetDialog)

public:
    Ref<GameObject> landscape; // layout for a device held landscape-left
    Ref<GameObject> portrait;  // layout for every other orientation

    static const FieldTableBase& fields();
    void Start() override { showLayout(); }

    // Shows the layout for the current orientation (the other is left as it is).
    void showLayout();
    void retry();
    void quite();

private:
    GameObject* layout() const;
};

} // namespace gyrix
