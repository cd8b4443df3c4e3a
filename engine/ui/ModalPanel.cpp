/*
 * Finds the modal panel an object belongs to by walking up its parents, and describes the
 * component for scenes.
 */
#include "engine/ui/ModalPanel.h"

#include "engine/core/GameObject.h"
#include "engine/scene_format/FieldTable.h"

namespace gyrix {

GameObject* ModalPanel::holding(GameObject& object) {
    for (Transform* at = &object.transform(); at; at = at->parent()) {
        auto* modal = at->gameObject().getComponent<ModalPanel>();
        // A disabled panel does not end the walk, so an enabled one further up still counts.
        if (modal && modal->enabled()) return &at->gameObject();
    }
    return nullptr;
}

const FieldTableBase& ModalPanel::fields() {
    static const FieldTable<ModalPanel> table{
        "Marks a panel that asks the player something: while shown it is drawn above every "
        "widget and holds every touch but its own buttons'."};
    return table;
}

} // namespace gyrix
