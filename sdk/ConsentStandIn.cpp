#include "sdk/ConsentStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ConsentForm.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

namespace {

// The profile's error text for a step, as the SDK would report it; empty: none.
std::optional<ConsentFormError> stepError(const char* member) {
    std::string text = DeviceProfile::get().at(std::string("consent.") + member).get<std::string>();
    if (text.empty()) return std::nullopt;
    return ConsentFormError{1, text};
}

float stepSeconds() {
    return DeviceProfile::get().at("consent.seconds").get<float>();
}

} // namespace

void ConsentStandIn::updateConsentInformation(const ConsentRequestParameters& /*parameters*/,
                                              Completion onUpdated) {
    // The stand-in's answers come from the profile, whoever the user is.
    ServiceQueue::get().post(
        stepSeconds(),
        [onUpdated = std::move(onUpdated), error = stepError("updateError")] { onUpdated(error); });
}

void ConsentStandIn::loadAndShowConsentFormIfRequired(Completion onDismissed) {
    std::optional<ConsentFormError> error = stepError("formError");
    bool required = DeviceProfile::get().at("consent.required").get<bool>();
    if (required && !error) Log::get().info("Consent form shown (stand-in)");
    // In the window a person is there to answer the form; headless, the
    // profile answers for them.
    Engine& engine = Engine::running();
    if (required && !error && !engine.headless()) {
        engine.context<ConsentForm>().show(std::move(onDismissed));
        return;
    }
    ServiceQueue::get().post(required ? stepSeconds() : 0.0f,
                             [onDismissed = std::move(onDismissed), error] { onDismissed(error); });
}

bool ConsentStandIn::canRequestAds() const {
    if (auto choice = Engine::running().context<ConsentForm>().choice()) return *choice;
    return DeviceProfile::get().at("consent.canRequestAds").get<bool>();
}

} // namespace gyrix
