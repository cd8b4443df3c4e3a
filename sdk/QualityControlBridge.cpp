#include "sdk/QualityControlBridge.h"

#include "sdk/QualityControlStandIn.h"

namespace gyrix {

namespace {
std::unique_ptr<QualityControlBridge>& installed() {
    static std::unique_ptr<QualityControlBridge> bridge;
    return bridge;
}
} // namespace

QualityControlBridge& QualityControlBridge::get() {
    if (!installed()) installed() = std::make_unique<QualityControlStandIn>();
    return *installed();
}

void QualityControlBridge::use(std::unique_ptr<QualityControlBridge> bridge) {
    installed() = std::move(bridge);
}

} // namespace gyrix
