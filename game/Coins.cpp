#include "game/Coins.h"

#include <climits>
#include <cstdint>

namespace gyrix {

namespace {

int clampToInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

} // namespace

int saturatingAdd(int a, int b) {
    return clampToInt(int64_t(a) + b);
}

int raisedPrice(int price) {
    return clampToInt(int64_t(price) + int64_t(price / 100) * 30);
}

} // namespace gyrix
