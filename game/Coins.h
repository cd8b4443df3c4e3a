#pragma once

#include "engine/core/Saturating.h" // coin sums: saturatingAdd

namespace gyrix {

// The unit price after a purchase: 30 % more, counted in whole hundreds of the
// old price (40000 becomes 52000, then 67600, 87880, ...), stopping at the top
// of the integer range.
int raisedPrice(int price);

} // namespace gyrix
