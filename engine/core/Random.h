#pragma once

#include <cstdint>
#include <random>

namespace gyrix {

// The one seeded source of randomness, so the same seed replays the same run.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform integer from min to max - 1 (max exclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Uniform float from min to max (both inclusive).
    float range(float min, float max);

private:
    std::mt19937_64 engine_;
};

} // namespace gyrix
