/*
 * Reads one ad network's behaviour out of the device profile, under dotted paths that begin with
 * the network's name. drawLoad() combines several members, and sometimes a random number, into the
 * answer to one load request; the other public getters read one member and convert it. Values are
 * looked up again at each call, as nothing is kept here.
 */
#include "sdk/AdNetworkProfile.h"

#include "engine/core/Engine.h"
#include "sdk/DeviceProfile.h"

namespace gyrix {

const nlohmann::json& AdNetworkProfile::member(std::string_view name) const {
    return DeviceProfile::of(engine_).at(network_ + "." + std::string(name));
}

// Network "max", format "rewarded" and name "fill" give the path "max.rewarded.fill".
const nlohmann::json& AdNetworkProfile::formatMember(std::string_view format,
                                                     std::string_view name) const {
    return DeviceProfile::of(engine_).at(network_ + "." + std::string(format) + "." +
                                         std::string(name));
}

std::string AdNetworkProfile::LoadAnswer::outcome() const {
    if (filled) return "filled";
    return empty ? "empty" : "error: " + error;
}

AdNetworkProfile::LoadAnswer AdNetworkProfile::drawLoad(std::string_view format) const {
    double fill = formatMember(format, "fill").get<double>();
    // A negative value defers to the network's own member: a format's fill of -1 under a network's
    // 0.8 gives 0.8. The seconds below fall back the same way.
    if (fill < 0) fill = member("fill").get<double>();
    double seconds = formatMember(format, "loadSeconds").get<double>();
    if (seconds < 0) seconds = member("loadSeconds").get<double>();

    LoadAnswer answer;
    answer.seconds = float(seconds);
    // Certain answers draw nothing, so they leave the run's other draws as they were.
    if (fill >= 1)
        answer.filled = true;
    else if (fill > 0)
        answer.filled = engine_.random().range(0.0f, 1.0f) < float(fill);
    if (!answer.filled) {
        // The type is tested first because get<std::string>() throws on a value that is not a
        // string. Whatever is not the text "empty" counts as an error.
        const nlohmann::json& noFill = formatMember(format, "noFill");
        answer.empty = noFill.is_string() && noFill.get<std::string>() == "empty";
        if (!answer.empty) answer.error = formatMember(format, "loadError").get<std::string>();
    }
    return answer;
}

float AdNetworkProfile::initSeconds() const {
    return member("initSeconds").get<float>();
}

bool AdNetworkProfile::initCompletes() const {
    return member("initCompletes").get<bool>();
}

std::string AdNetworkProfile::displayError(std::string_view format) const {
    return formatMember(format, "displayError").get<std::string>();
}

RewardOrder AdNetworkProfile::rewardOrder(std::string_view format) const {
    // Text that matches none of the three names below means BeforeClose.
    std::string order = formatMember(format, "rewardOrder").get<std::string>();
    if (order == "afterClose") return RewardOrder::AfterClose;
    if (order == "afterCloseHandled") return RewardOrder::AfterCloseHandled;
    if (order == "afterNextShow") return RewardOrder::AfterNextShow;
    return RewardOrder::BeforeClose;
}

PaidOrder AdNetworkProfile::paidOrder() const {
    return member("paidOrder").get<std::string>() == "afterClose" ? PaidOrder::AfterClose
                                                                  : PaidOrder::BeforeClose;
}

} // namespace gyrix
