#include "sdk/ConsentSdk.h"

#include "sdk/ConsentStandIn.h"

namespace gyrix {

namespace {
std::unique_ptr<ConsentSdk>& installed() {
    static std::unique_ptr<ConsentSdk> sdk;
    return sdk;
}
} // namespace

ConsentSdk& ConsentSdk::get() {
    if (!installed()) installed() = std::make_unique<ConsentStandIn>();
    return *installed();
}

void ConsentSdk::use(std::unique_ptr<ConsentSdk> sdk) {
    installed() = std::move(sdk);
}

} // namespace gyrix
