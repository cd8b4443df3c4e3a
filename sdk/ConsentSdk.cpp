#include "sdk/ConsentSdk.h"

#include "sdk/ConsentStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

ConsentSdk& ConsentSdk::get() {
    return SdkBinding<ConsentSdk, ConsentStandIn>::get();
}

ConsentSdk& ConsentSdk::of(Engine& engine) {
    return SdkBinding<ConsentSdk, ConsentStandIn>::of(engine);
}

void ConsentSdk::use(std::unique_ptr<ConsentSdk> sdk) {
    SdkBinding<ConsentSdk, ConsentStandIn>::use(std::move(sdk));
}

} // namespace gyrix
