/*
 * Holds the pending dismissal callback of the consent form and answers it through the service
 * queue once a choice is made.
 */
#include "sdk/ConsentForm.h"

#include "engine/core/Log.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

void ConsentForm::show(ConsentSdk::Completion onDismissed) {
    onDismissed_ = std::move(onDismissed);
}

void ConsentForm::choose(bool consent) {
    if (!onDismissed_) return;
    choice_ = consent;
    Log::get().info(consent ? "Consent form: the person consents (stand-in)"
                            : "Consent form: the person does not consent (stand-in)");
    ServiceQueue::of(engine_).post(0.0f, [done = std::move(onDismissed_)] { done(std::nullopt); });
    // A moved-from std::function has an unspecified state, and `shown()` reads this one.
    onDismissed_ = nullptr;
}

} // namespace gyrix
