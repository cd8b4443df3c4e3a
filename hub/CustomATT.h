#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gyrix {

// A second tracking-permission explanation screen; it only picks its layout.
class CustomATT : public Component {
    GYRIX_COMPONENT(CustomATT)

public:
    Ref<GameObject> portait;   // layout for every orientation but landscape-left
    Ref<GameObject> landscape; // layout for a device held landscape-left

    static const FieldTableBase& fields();
    void Start() override;
};

} // namespace gyrix
