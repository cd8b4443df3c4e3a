/*
 * Backs the token interface's static accessors with one SdkBinding instantiation, so an SDK
 * installed through use is looked up where get and of look.
 */
#include "sdk/PushTokenSdk.h"

#include "sdk/PushTokenStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

PushTokenSdk& PushTokenSdk::get() {
    return SdkBinding<PushTokenSdk, PushTokenStandIn>::get();
}

PushTokenSdk& PushTokenSdk::of(Engine& engine) {
    return SdkBinding<PushTokenSdk, PushTokenStandIn>::of(engine);
}

void PushTokenSdk::use(std::unique_ptr<PushTokenSdk> sdk) {
    SdkBinding<PushTokenSdk, PushTokenStandIn>::use(std::move(sdk));
}

} // namespace gyrix
