#pragma once

#include <filesystem>
#include <string>

namespace gyrix {

class Engine;
class ControlScript;

struct HubInstallOptions {
    std::filesystem::path profile;    // device profile of the stand-ins; empty: the defaults
    std::filesystem::path configFile; // the app's configuration (service keys); empty: none
};

// Wires the services hub into an engine: its component types (with those of
// remote configuration and analytics) and their bound operations, the
// service event queue, the device profile (from
// options.profile, over the defaults) and the app's configuration. With a
// control script it also adds the `profile KEY=VALUE` command and the state's
// "hub" member. False, with the reason, when the device profile is unusable.
bool installHub(Engine& engine, ControlScript* script, const HubInstallOptions& options,
                std::string* error);

} // namespace gyrix
