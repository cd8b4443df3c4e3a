/*
 * Moves an object along a straight line by a phase taken from accumulated game time. Each Update
 * works out the position afresh from both ends, so errors do not add up and other changes to
 * localPosition are overwritten.
 */
#include "engine/visuals/Tween.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"

#include <cmath>
#include <numbers>

namespace gyrix {

void installTween(Engine& engine) {
    ComponentRegistry::of(engine).add<Tween>();
}

void Tween::Update() {
    // A period of 0 would make fmod return NaN, which would then stay in elapsed_.
    if (period <= 0) return;
    elapsed_ = std::fmod(elapsed_ + engine().time().deltaTime(), double(period));
    // 0 at `from`, 1 at `to`: up over the first half of the period, down over the second.
    double phase = elapsed_ / period;
    // With a period of 2 s, both 0.5 s and 1.5 s give 0.5: halfway out, then halfway back.
    double leg = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    // Leaves 0, 0.5 and 1 in place and pulls 0.25 down to about 0.15.
    if (ease == Ease::InOutSine) leg = (1 - std::cos(std::numbers::pi * leg)) / 2;
    transform().localPosition = glm::mix(from, to, float(leg));
}

const FieldTableBase& Tween::fields() {
    static const FieldTable<Tween> table =
        FieldTable<Tween>("Moves its object back and forth between two local positions, in game "
                          "time.")
            .field("from", &Tween::from, "local position at the start of each cycle")
            .unit("m")
            .field("to", &Tween::to, "local position half a period later")
            .unit("m")
            .field("period", &Tween::period, "game time for from -> to -> from")
            .unit("s")
            .above(0)
            .choice("ease", &Tween::ease, {"linear", "inOutSine"},
                    "shape of each leg: constant speed, or slowing towards both ends");
    return table;
}

} // namespace gyrix
