#pragma once

#include "sdk/PushTokenSdk.h"

#include <string_view>

namespace gyrix {

class Engine;

// The push-messaging client on this machine: every listener hears the same
// token a short while after subscribing, while the network is reachable (the
// service issues tokens over the network).
class PushTokenStandIn : public PushTokenSdk {
public:
    explicit PushTokenStandIn(Engine& engine) : engine_(engine) {}

    static constexpr std::string_view Token = "stand-in-push-token";
    static constexpr float AnswerSeconds = 0.5f; // real seconds

    void onTokenReceived(std::function<void(const std::string& token)> listener) override;

private:
    Engine& engine_;
};

} // namespace gyrix
