#pragma once

#include "sdk/ConsentSdk.h"

namespace gyrix {

class Engine;

// The consent SDK on this machine, answering as the device profile's
// "consent" member says: whether a form is required, an error in the update
// or the form step, whether ads may be requested afterwards, and how long
// each step takes ("seconds", real time).
class ConsentStandIn : public ConsentSdk {
public:
    explicit ConsentStandIn(Engine& engine) : engine_(engine) {}
    void updateConsentInformation(const ConsentRequestParameters& parameters,
                                  Completion onUpdated) override;
    void loadAndShowConsentFormIfRequired(Completion onDismissed) override;
    bool canRequestAds() const override;

private:
    Engine& engine_;
};

} // namespace gyrix
