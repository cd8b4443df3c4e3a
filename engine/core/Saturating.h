#pragma once

#include <climits>
#include <cstdint>

namespace gyrix {

// Counters and amounts live in 32-bit integers, and a stored value may already
// stand at the edge of that range. Arithmetic on them stops at the edge
// instead of overflowing.
constexpr int clampToInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

constexpr int saturatingAdd(int a, int b) {
    return clampToInt(int64_t(a) + b);
}

constexpr int saturatingMultiply(int a, int b) {
    return clampToInt(int64_t(a) * b);
}

} // namespace gyrix
