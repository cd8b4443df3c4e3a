#pragma once

#include "sdk/ConsentSdk.h"

#include <optional>

namespace gyrix {

class Engine;

// The consent stand-in's form as a person sees it in the window: while it is
// shown, the person's choice is the stand-in's answer. Headless runs never
// show it; there the device profile answers. One per engine
// (`engine.context<ConsentForm>()`).
class ConsentForm {
public:
    explicit ConsentForm(Engine& engine) : engine_(engine) {}

    // Shows the form; `onDismissed` runs (through the service queue) once
    // the person has chosen.
    void show(ConsentSdk::Completion onDismissed);
    bool shown() const { return static_cast<bool>(onDismissed_); }
    // The person's choice: consent (ads may be requested) or not.
    void choose(bool consent);
    // What the person chose in this run, if they did.
    std::optional<bool> choice() const { return choice_; }

private:
    Engine& engine_;
    ConsentSdk::Completion onDismissed_;
    std::optional<bool> choice_;
};

} // namespace gyrix
