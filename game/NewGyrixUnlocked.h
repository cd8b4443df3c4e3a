#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace gyrix {

// The panel announcing a newly unlocked unit level: the two merged units and
// the new one, decorated each time it is shown.
class NewGyrixUnlocked final : public Component {
    GYRIX_COMPONENT(NewGyrixUnlocked)
public:
    Ref<Image> old1, old2; // the two merged units
    Ref<Image> new1;       // the new unit

    void OnEnable() override { DecorateThePanel(); }
    void DecorateThePanel();
    void ClosePanel(); // the panel's own close control
    static const FieldTableBase& fields();
};

} // namespace gyrix
