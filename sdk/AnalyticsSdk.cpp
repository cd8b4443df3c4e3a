#include "sdk/AnalyticsSdk.h"

#include "sdk/AnalyticsStandIn.h"
#include "sdk/ServiceRun.h"

namespace gyrix {

namespace {
std::unique_ptr<AnalyticsSdk>& binding() {
    static std::unique_ptr<AnalyticsSdk> sdk;
    return sdk;
}
} // namespace

AnalyticsSdk& AnalyticsSdk::get() {
    if (binding()) return *binding();
    static PerRun<AnalyticsStandIn> standIn;
    return standIn.get();
}

void AnalyticsSdk::use(std::unique_ptr<AnalyticsSdk> sdk) {
    binding() = std::move(sdk);
}

} // namespace gyrix
