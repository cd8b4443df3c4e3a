#include "sdk/AnalyticsSdk.h"

#include "sdk/AnalyticsStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

AnalyticsSdk& AnalyticsSdk::get() {
    return SdkBinding<AnalyticsSdk, AnalyticsStandIn>::get();
}

AnalyticsSdk& AnalyticsSdk::of(Engine& engine) {
    return SdkBinding<AnalyticsSdk, AnalyticsStandIn>::of(engine);
}

void AnalyticsSdk::use(std::unique_ptr<AnalyticsSdk> sdk) {
    SdkBinding<AnalyticsSdk, AnalyticsStandIn>::use(std::move(sdk));
}

} // namespace gyrix
