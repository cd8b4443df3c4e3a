#pragma once

#include <cstdint>
#include <string>

namespace gyrix {

// The paid value the Admob network hands over with a paid impression.
struct AdmobAdValue {
    int64_t Value = 0;        // millionths of the currency unit, >= 0
    std::string CurrencyCode; // ISO 4217, e.g. "USD"
};

} // namespace gyrix
