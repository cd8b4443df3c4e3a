#pragma once

#include <string>

namespace gyrix {

// What the ad networks' stand-ins share: the person in front of a shown
// full-screen ad, as the device profile's "viewer" describes them, and the
// profile's fill and timing of a network ("admob" or "max").
struct AdViewer {
    float watchSeconds = 5;   // real seconds until the ad is closed
    bool watchesToEnd = true; // false: closed early, so a rewarded ad pays nothing
    bool clicks = false;      // clicks the ad halfway through

    static AdViewer fromProfile();
};

struct AdNetworkProfile {
    float initSeconds = 0.4f; // real seconds until initialisation completes
    float loadSeconds = 1.0f; // real seconds until a load is answered
    double fill = 1.0;        // share of loads answered with an ad, 0..1

    static AdNetworkProfile fromProfile(const std::string& network);
    // One draw from the run's random source: does this load get an ad?
    bool drawFill() const;
};

} // namespace gyrix
