#include "engine/visuals/Tween.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

#include <cmath>
#include <numbers>

namespace gyrix {

void installTween() {
    ComponentRegistry::get().add<Tween>();
}

void Tween::Update() {
    if (period <= 0) return;
    elapsed_ = std::fmod(elapsed_ + engine().time().deltaTime(), double(period));
    // 0 at `from`, 1 at `to`: up over the first half of the period, down over the second.
    double phase = elapsed_ / period;
    double leg = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    if (ease == Ease::InOutSine) leg = (1 - std::cos(std::numbers::pi * leg)) / 2;
    transform().localPosition = glm::mix(from, to, float(leg));
}

void Tween::load(FieldReader& f) {
    f.read("from", from);
    f.read("to", to);
    f.read("period", period);
    if (!(period > 0)) f.fail("period", "must be greater than 0 seconds");
    std::string easeName = "linear";
    f.read("ease", easeName);
    if (easeName == "linear")
        ease = Ease::Linear;
    else if (easeName == "inOutSine")
        ease = Ease::InOutSine;
    else
        f.fail("ease", "expected \"linear\" or \"inOutSine\", got \"" + easeName + "\"");
}

} // namespace gyrix
