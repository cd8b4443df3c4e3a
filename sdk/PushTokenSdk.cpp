#include "sdk/PushTokenSdk.h"

#include "sdk/PushTokenStandIn.h"
#include "sdk/ServiceRun.h"

namespace gyrix {

namespace {
std::unique_ptr<PushTokenSdk>& binding() {
    static std::unique_ptr<PushTokenSdk> sdk;
    return sdk;
}
} // namespace

PushTokenSdk& PushTokenSdk::get() {
    if (binding()) return *binding();
    static PerRun<PushTokenStandIn> standIn;
    return standIn.get();
}

void PushTokenSdk::use(std::unique_ptr<PushTokenSdk> sdk) {
    binding() = std::move(sdk);
}

} // namespace gyrix
