/*
 * Routes the static entry points through one SdkBinding pairing and supplies the text form of the
 * mediation enum.
 */
#include "sdk/AttributionSdk.h"

#include "sdk/AttributionStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

// A value other than Admob yields "Max", so a new enumerator needs its own case here.
std::string_view mediationNetworkName(MediationNetwork network) {
    return network == MediationNetwork::Admob ? "Admob" : "Max";
}

AttributionSdk& AttributionSdk::get() {
    return SdkBinding<AttributionSdk, AttributionStandIn>::get();
}

AttributionSdk& AttributionSdk::of(Engine& engine) {
    return SdkBinding<AttributionSdk, AttributionStandIn>::of(engine);
}

void AttributionSdk::use(std::unique_ptr<AttributionSdk> sdk) {
    SdkBinding<AttributionSdk, AttributionStandIn>::use(std::move(sdk));
}

} // namespace gyrix
