#include "sdk/ConsentStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ConsentForm.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

namespace {

// The profile's error text for a step, as the SDK would report it; empty: none.
std::optional<ConsentFormError> stepError(const DeviceProfile& profile, const char* member) {
    std::string text = profile.at(std::string("consent.") + member).get<std::string>();
    if (text.empty()) return std::nullopt;
    return ConsentFormError{1, text};
}

float stepSeconds(const DeviceProfile& profile) {
    return profile.at("consent.seconds").get<float>();
}

} // namespace

void ConsentStandIn::updateConsentInformation(const ConsentRequestParameters& /*parameters*/,
                                              Completion onUpdated) {
    // The stand-in's answers come from the profile, whoever the user is.
    const DeviceProfile& profile = DeviceProfile::of(engine_);
    ServiceQueue::of(engine_).post(
        stepSeconds(profile), [onUpdated = std::move(onUpdated),
                               error = stepError(profile, "updateError")] { onUpdated(error); });
}

void ConsentStandIn::loadAndShowConsentFormIfRequired(Completion onDismissed) {
    const DeviceProfile& profile = DeviceProfile::of(engine_);
    std::optional<ConsentFormError> error = stepError(profile, "formError");
    bool required = profile.at("consent.required").get<bool>();
    if (required && !error) Log::get().info("Consent form shown (stand-in)");
    // In the window a person is there to answer the form; headless, the
    // profile answers for them.
    if (required && !error && !engine_.headless()) {
        engine_.context<ConsentForm>().show(std::move(onDismissed));
        return;
    }
    ServiceQueue::of(engine_).post(
        required ? stepSeconds(profile) : 0.0f,
        [onDismissed = std::move(onDismissed), error] { onDismissed(error); });
}

bool ConsentStandIn::canRequestAds() const {
    if (auto choice = engine_.context<ConsentForm>().choice()) return *choice;
    return DeviceProfile::of(engine_).at("consent.canRequestAds").get<bool>();
}

} // namespace gyrix
