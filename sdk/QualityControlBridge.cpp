#include "sdk/QualityControlBridge.h"

#include "sdk/QualityControlStandIn.h"
#include "sdk/SdkBinding.h"

namespace gyrix {

QualityControlBridge& QualityControlBridge::get() {
    return SdkBinding<QualityControlBridge, QualityControlStandIn>::get();
}

QualityControlBridge& QualityControlBridge::of(Engine& engine) {
    return SdkBinding<QualityControlBridge, QualityControlStandIn>::of(engine);
}

void QualityControlBridge::use(std::unique_ptr<QualityControlBridge> bridge) {
    SdkBinding<QualityControlBridge, QualityControlStandIn>::use(std::move(bridge));
}

} // namespace gyrix
