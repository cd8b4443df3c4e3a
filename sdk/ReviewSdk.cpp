/*
 * Routes the review service's static accessors through one SdkBinding type, which they must share
 * for `get` and `of` to find what `use` installed.
 */
#include "sdk/ReviewSdk.h"

#include "sdk/ReviewStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

ReviewSdk& ReviewSdk::get() {
    return SdkBinding<ReviewSdk, ReviewStandIn>::get();
}

ReviewSdk& ReviewSdk::of(Engine& engine) {
    return SdkBinding<ReviewSdk, ReviewStandIn>::of(engine);
}

void ReviewSdk::use(std::unique_ptr<ReviewSdk> sdk) {
    SdkBinding<ReviewSdk, ReviewStandIn>::use(std::move(sdk));
}

} // namespace gyrix
