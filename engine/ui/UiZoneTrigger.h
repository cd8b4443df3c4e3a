#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace gyrix {

class GameObject;

// Makes a moving widget (its object's RectTransform) report the UiZones it
// enters: each frame, after every Update, every active zone whose rectangle
// overlaps this one and did not the frame before is handed to
// OnTriggerEnter2D of this object's components, zones in creation order. A
// zone overlapped when the trigger becomes active counts as entered then.
class UiZoneTrigger final : public Component {
    GYRIX_COMPONENT(UiZoneTrigger)
public:
    static const FieldTableBase& fields(); // none but its meaning
    UiZoneTrigger() = default;
    UiZoneTrigger(const UiZoneTrigger& other) : Component(other) {} // a copy overlaps nothing yet

    void LateUpdate() override;
    void OnDisable() override { overlapping_.clear(); }

private:
    std::vector<Ref<GameObject>> overlapping_;
};

} // namespace gyrix
