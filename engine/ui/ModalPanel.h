#pragma once

#include "engine/core/Component.h"

namespace gyrix {

class GameObject;

// Marks a panel that asks the player something before play can go on. While
// it is shown it is drawn above every other widget, whichever scene made it,
// and it holds every touch: only its own buttons can be pressed, and nothing
// behind it (widgets or scene objects) is reached.
class ModalPanel final : public Component {
    GYRIX_COMPONENT(ModalPanel)
public:
    static const FieldTableBase& fields(); // none but its meaning
    // The object itself or the nearest ancestor that carries an enabled
    // ModalPanel; null when `object` is not part of one.
    static GameObject* holding(GameObject& object);
};

} // namespace gyrix
