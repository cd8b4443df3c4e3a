#pragma once

#include "sdk/ConsentSdk.h"

namespace gyrix {

// The consent SDK on this machine, answering as the device profile's
// "consent" member says: whether a form is required, an error in the update
// or the form step, whether ads may be requested afterwards, and how long
// each step takes ("seconds", real time).
class ConsentStandIn : public ConsentSdk {
public:
    void updateConsentInformation(const ConsentRequestParameters& parameters,
                                  Completion onUpdated) override;
    void loadAndShowConsentFormIfRequired(Completion onDismissed) override;
    bool canRequestAds() const override;
};

} // namespace gyrix
