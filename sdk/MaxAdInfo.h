#pragma once

#include <string>

namespace gyrix {

// What the Max network hands over with an ad's events (loaded, clicked, paid).
struct MaxAdInfo {
    std::string AdUnitIdentifier; // the ad unit id
    std::string AdFormat;         // the network's format text, e.g. "BANNER", "INTER"
    std::string NetworkName;      // the network that served the ad
    double Revenue = 0;           // US dollars, >= 0
};

} // namespace gyrix
