#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gyrix {

// The explanation shown before the tracking-permission request.
class ATTDialog : public Component {
    GYRIX_COMPONENT(ATTDialog)

public:
    Ref<GameObject> portrait;  // layout for a device held portrait
    Ref<GameObject> landscape; // layout for every other orientation

    static const FieldTableBase& fields();
    void Start() override;
    void OKClicked();
};

} // namespace gyrix
