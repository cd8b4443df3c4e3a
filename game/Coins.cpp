/*
 * Computes the raised price in 64 bits before clamping, so the sum cannot overflow; a price below
 * 100 stays unchanged.
 */
#include "game/Coins.h"

namespace gyrix {

int raisedPrice(int price) {
    return clampToInt(int64_t(price) + int64_t(price / 100) * 30);
}

} // namespace gyrix
