/*
 * Copies the viewer's habits and one network's timing and fill out of the device profile into
 * plain values, so later profile changes do not reach a copy already taken.
 */
#include "sdk/AdViewer.h"

#include "engine/core/Engine.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

AdViewer AdViewer::fromProfile() {
    const DeviceProfile& profile = DeviceProfile::get();
    AdViewer viewer;
    viewer.watchSeconds = profile.at("viewer.watchSeconds").get<float>();
    viewer.watchesToEnd = profile.at("viewer.watchesToEnd").get<bool>();
    viewer.clicks = profile.at("viewer.clicks").get<bool>();
    return viewer;
}

AdNetworkProfile AdNetworkProfile::fromProfile(const std::string& network) {
    const DeviceProfile& profile = DeviceProfile::get();
    AdNetworkProfile out;
    out.initSeconds = profile.at(network + ".initSeconds").get<float>();
    out.loadSeconds = profile.at(network + ".loadSeconds").get<float>();
    out.fill = profile.at(network + ".fill").get<double>();
    return out;
}

bool AdNetworkProfile::drawFill() const {
    // A certain answer leaves the random source untouched. Otherwise a fill of 0.25 succeeds when
    // the number drawn from 0 to 1 is below 0.25.
    if (fill >= 1.0) return true;
    if (fill <= 0.0) return false;
    return Engine::running().random().range(0.0f, 1.0f) < float(fill);
}

} // namespace gyrix
