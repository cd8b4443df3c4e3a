#pragma once

namespace gyrix {

// Coin amounts and prices live in 32-bit integers; a sum or a price rise that
// would leave that range stops at its edge instead of wrapping round.
int saturatingAdd(int a, int b);

// The unit price after a purchase: 30 % more, counted in whole hundreds of the
// old price (40000 becomes 52000, then 67600, 87880, ...).
int raisedPrice(int price);

} // namespace gyrix
