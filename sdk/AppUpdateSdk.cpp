#include "sdk/AppUpdateSdk.h"

#include "sdk/AppUpdateStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

AppUpdateSdk& AppUpdateSdk::get() {
    return SdkBinding<AppUpdateSdk, AppUpdateStandIn>::get();
}

AppUpdateSdk& AppUpdateSdk::of(Engine& engine) {
    return SdkBinding<AppUpdateSdk, AppUpdateStandIn>::of(engine);
}

void AppUpdateSdk::use(std::unique_ptr<AppUpdateSdk> sdk) {
    SdkBinding<AppUpdateSdk, AppUpdateStandIn>::use(std::move(sdk));
}

} // namespace gyrix
