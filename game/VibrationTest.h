#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace gyrix {

// Vibration lengths in milliseconds.
enum class Vibration { SHORT = 100, MEDIUM = 250, LONG = 500, VERY_LONG = 1000 };

// Plays a fixed sequence of device vibrations once, from its first frame: the
// four standard lengths, then 135, 650 and twice 2000 ms, five seconds apart;
// the last is cancelled after half a second.
class VibrationTest final : public Component {
    GYRIX_COMPONENT(VibrationTest)
public:
    void Start() override;
    static const FieldTableBase& fields();

private:
    Routine Sequence();
};

} // namespace gyrix
