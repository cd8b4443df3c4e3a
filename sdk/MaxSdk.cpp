/*
 * Forwards choosing and installing the Max binding to SdkBinding, with MaxStandIn as the type to
 * fall back on.
 */
#include "sdk/MaxSdk.h"

#include "sdk/MaxStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

MaxSdk& MaxSdk::get() {
    return SdkBinding<MaxSdk, MaxStandIn>::get();
}

MaxSdk& MaxSdk::of(Engine& engine) {
    return SdkBinding<MaxSdk, MaxStandIn>::of(engine);
}

void MaxSdk::use(std::unique_ptr<MaxSdk> sdk) {
    SdkBinding<MaxSdk, MaxStandIn>::use(std::move(sdk));
}

} // namespace gyrix
