#pragma once

#include "sdk/AdScreen.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace gyrix {

class Engine;

// How the device profile's "admob" and "max" members steer one network's
// stand-in, per ad format ("interstitial", "rewarded", "banner", ...).
class AdNetworkProfile {
public:
    AdNetworkProfile(Engine& engine, std::string network)
        : engine_(engine), network_(std::move(network)) {}

    struct LoadAnswer {
        bool filled = false;
        bool empty = false;          // unfilled, answered with neither an ad nor an error
        std::string error;           // unfilled: the network's message
        float seconds = 0;           // until the answer
        std::string outcome() const; // "filled", "empty", "error: ..."
    };
    // One load request's answer; the fill is drawn from the run's random source.
    LoadAnswer drawLoad(std::string_view format) const;

    float initSeconds() const;
    bool initCompletes() const;
    std::string displayError(std::string_view format) const; // empty: shown
    RewardOrder rewardOrder(std::string_view format) const;
    PaidOrder paidOrder() const;

private:
    const nlohmann::json& member(std::string_view name) const;
    const nlohmann::json& formatMember(std::string_view format, std::string_view name) const;

    Engine& engine_;
    std::string network_;
};

} // namespace gyrix
