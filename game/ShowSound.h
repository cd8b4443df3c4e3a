#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// Plays an interface effect of the shared player (BGMusicManager) each time
// its object is shown: the whoosh of a panel opening, or the sound of a
// button appearing.
class ShowSound final : public Component {
    GYRIX_COMPONENT(ShowSound)
public:
    enum class Effect { Woosh, ButtonAppear };
    Effect effect = Effect::Woosh;

    void OnEnable() override;
    static const FieldTableBase& fields();
};

} // namespace gyrix
