#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gyrix {

class Engine;

// An error the consent SDK reports from one of its steps.
struct ConsentFormError {
    int errorCode = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false; // treat the user as under the age of consent
};

// The privacy-consent SDK that comes with the Admob network. Each completion
// runs exactly once, later, on the main thread (never inside the call).
class ConsentSdk {
public:
    using Completion = std::function<void(std::optional<ConsentFormError> error)>;

    virtual ~ConsentSdk() = default;

    // Refreshes what the SDK knows about the user's consent.
    virtual void updateConsentInformation(const ConsentRequestParameters& parameters,
                                          Completion onUpdated) = 0;
    // Shows the consent form when the SDK deems it required.
    virtual void loadAndShowConsentFormIfRequired(Completion onDismissed) = 0;
    // True when, after consent, ads may be requested.
    virtual bool canRequestAds() const = 0;

    // The SDK in use: the local stand-in unless a binding was installed.
    static ConsentSdk& get();
    static ConsentSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<ConsentSdk> sdk);
};

} // namespace gyrix
