#pragma once

#include "engine/core/Component.h"

namespace gyrix {

class GameObject;

// Marks a panel that asks the player something before play can go on. While
// it is shown it is drawn above every other widget, whichever scene made it,
// and it holds every touch: only its own buttons can be pressed, and nothing
// behind it (widgets or scene objects) is reached. Of several shown at once
// the one opened last is on top (a panel kept across scene changes above
// the scene's own), and only it is drawn and answers; the
// others wait beneath it until it closes, unless it is `stacked`: opened on
// purpose over the one below, which then stays drawn (but untouchable).
class ModalPanel final : public Component {
    GYRIX_COMPONENT(ModalPanel)
public:
    bool stacked = false; // opened over another panel on purpose; that one stays drawn

    static const FieldTableBase& fields();
    void OnEnable() override;
    // When it was last shown, in the order of the engine's panels: a later
    // one lies above an earlier one.
    unsigned long openedAt() const { return openedAt_; }
    // The object itself or the nearest ancestor that carries an enabled
    // ModalPanel; null when `object` is not part of one.
    static GameObject* holding(GameObject& object);

private:
    unsigned long openedAt_ = 0;
};

} // namespace gyrix
