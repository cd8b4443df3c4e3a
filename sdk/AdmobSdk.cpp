/*
 * Hands lookup and replacement of the binding to SdkBinding, paired with AdmobStandIn, and turns a
 * std::exception thrown by CanShowAd into false; a thrown value of another type still passes
 * through.
 */
#include "sdk/AdmobSdk.h"

#include "sdk/AdmobStandIn.h"
#include "sdk/SdkBinding.h"

#include <exception>

namespace gyrix {

AdmobSdk& AdmobSdk::get() {
    return SdkBinding<AdmobSdk, AdmobStandIn>::get();
}

AdmobSdk& AdmobSdk::of(Engine& engine) {
    return SdkBinding<AdmobSdk, AdmobStandIn>::of(engine);
}

void AdmobSdk::use(std::unique_ptr<AdmobSdk> sdk) {
    SdkBinding<AdmobSdk, AdmobStandIn>::use(std::move(sdk));
}

bool admobCanShow(AdmobFullScreenAd& ad) {
    try {
        return ad.CanShowAd();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace gyrix
