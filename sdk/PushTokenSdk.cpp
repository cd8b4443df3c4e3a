/*
 * Routes the push-token SDK's static accessors to SdkBinding, naming PushTokenStandIn as the type
 * to fall back on.
 */
#include "sdk/PushTokenSdk.h"

#include "sdk/PushTokenStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

PushTokenSdk& PushTokenSdk::get() {
    return SdkBinding<PushTokenSdk, PushTokenStandIn>::get();
}

void PushTokenSdk::use(std::unique_ptr<PushTokenSdk> sdk) {
    SdkBinding<PushTokenSdk, PushTokenStandIn>::use(std::move(sdk));
}

} // namespace gyrix
