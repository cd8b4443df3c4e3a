#include "engine/core/Random.h"

namespace gyrix {

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Written out rather than std::uniform_int_distribution, whose results differ
    // between standard libraries; the same seed must replay everywhere.
    uint64_t span = uint64_t(int64_t(maxExclusive) - min);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do
        draw = engine_();
    while (draw >= limit);
    return int(int64_t(min) + int64_t(draw % span));
}

float Random::range(float min, float max) {
    double unit = double(engine_() >> 11) * (1.0 / double(1ULL << 53));
    return float(min + (max - min) * unit);
}

} // namespace gyrix
