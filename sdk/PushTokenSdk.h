#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gyrix {

class Engine;

// The push-messaging SDK's token notification: the token that addresses this
// installation, once the service has issued it.
class PushTokenSdk {
public:
    virtual ~PushTokenSdk() = default;

    // `listener` hears the token later, on the main thread (never inside the call).
    virtual void onTokenReceived(std::function<void(const std::string& token)> listener) = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static PushTokenSdk& get();
    static PushTokenSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<PushTokenSdk> sdk);
};

} // namespace gyrix
