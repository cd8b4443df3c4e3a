#include "sdk/AttributionSdk.h"

#include "sdk/AttributionStandIn.h"
#include "sdk/ServiceRun.h"

namespace gyrix {

namespace {
std::unique_ptr<AttributionSdk>& binding() {
    static std::unique_ptr<AttributionSdk> sdk;
    return sdk;
}
} // namespace

std::string_view mediationNetworkName(MediationNetwork network) {
    return network == MediationNetwork::Admob ? "Admob" : "Max";
}

AttributionSdk& AttributionSdk::get() {
    if (binding()) return *binding();
    static PerRun<AttributionStandIn> standIn;
    return standIn.get();
}

void AttributionSdk::use(std::unique_ptr<AttributionSdk> sdk) {
    binding() = std::move(sdk);
}

} // namespace gyrix
