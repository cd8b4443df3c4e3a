#include "engine/ui/ModalPanel.h"

#include "engine/core/GameObject.h"

namespace gyrix {

GameObject* ModalPanel::holding(GameObject& object) {
    for (Transform* at = &object.transform(); at; at = at->parent()) {
        auto* modal = at->gameObject().getComponent<ModalPanel>();
        if (modal && modal->enabled()) return &at->gameObject();
    }
    return nullptr;
}

} // namespace gyrix
