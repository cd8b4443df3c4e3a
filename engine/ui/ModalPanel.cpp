/*
 * Numbers modal panels in the order they are enabled and finds the panel an object belongs to.
 * RectTransform sorts shown panels by that number, and TouchInput uses the lookup to keep touches
 * inside the topmost one.
 */
#include "engine/ui/ModalPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene_format/FieldTable.h"

namespace gyrix {

namespace {
// The engine's count of panels shown so far.
struct ModalOpenings {
    unsigned long count = 0;
};
} // namespace

void ModalPanel::OnEnable() {
    // Raised before it is read, so the first panel gets 1. Enabling a panel again gives it a new,
    // higher number.
    openedAt_ = ++engine().context<ModalOpenings>().count;
}

GameObject* ModalPanel::holding(GameObject& object) {
    for (Transform* at = &object.transform(); at; at = at->parent()) {
        auto* modal = at->gameObject().getComponent<ModalPanel>();
        // A disabled ModalPanel does not end the search; an enabled one farther up still counts.
        if (modal && modal->enabled()) return &at->gameObject();
    }
    return nullptr;
}

const FieldTableBase& ModalPanel::fields() {
    static const FieldTable<ModalPanel> table =
        FieldTable<ModalPanel>(
            "Marks a panel that asks the player something: while shown it is drawn above every "
            "widget and holds every touch but its own buttons'. Of several shown, only the "
            "topmost is drawn and answers; the others wait until it closes.")
            .field("stacked", &ModalPanel::stacked,
                   "opened over another panel on purpose: the one below stays drawn");
    return table;
}

} // namespace gyrix
