#include "sdk/NotificationSdk.h"

#include "sdk/NotificationStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

NotificationSdk& NotificationSdk::get() {
    return SdkBinding<NotificationSdk, NotificationStandIn>::get();
}

NotificationSdk& NotificationSdk::of(Engine& engine) {
    return SdkBinding<NotificationSdk, NotificationStandIn>::of(engine);
}

void NotificationSdk::use(std::unique_ptr<NotificationSdk> sdk) {
    SdkBinding<NotificationSdk, NotificationStandIn>::use(std::move(sdk));
}

} // namespace gyrix
