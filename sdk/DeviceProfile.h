#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

namespace gyrix {

class Engine;

// How the device is held; the dialogs pick their layout from it.
enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight
};

// The device the outside-service stand-ins pretend to run on: reachability,
// orientation, consent answers, remote values, ad fill and latency, the person
// watching full-screen ads, the notification service, the store's update
// and review services. One JSON object; every member is optional and has a default, an
// unknown member or a value of the wrong type is an error that names it, and
// a rejected change leaves the profile as it was.
class DeviceProfile {
public:
    // Each engine has its own profile, made with the defaults on first use.
    static DeviceProfile& of(Engine& engine);
    static DeviceProfile& get(); // of the engine of the calling thread
    explicit DeviceProfile(Engine& engine);

    // Back to the defaults (not pushed into the engine until the next change).
    void reset();
    // The defaults with the file's / object's members laid over them.
    bool loadFile(const std::filesystem::path& file, std::string* error);
    bool loadJson(const nlohmann::json& profile, std::string* error);
    // One change, "KEY=VALUE" with a dotted key: consent.required=true,
    // remoteConfig.values.SDKTestMode=true, admob.fill=0.5. VALUE is JSON; for a
    // text member (and inside open maps, when it is not JSON) the bare text.
    bool set(std::string_view assignment, std::string* error);

    const nlohmann::json& root() const { return root_; }
    // The value at a dotted key; null when there is none. A reference into the
    // profile (valid until it next changes), so loops over a member are safe.
    const nlohmann::json& at(std::string_view dottedKey) const;
    DeviceOrientation orientation() const;
    // Whether the profile's viewer acts on what the services put on screen
    // (viewer.acts: "headless" in headless runs only, "always", "never").
    bool viewerActs() const;

private:
    bool merge(const nlohmann::json& patch, std::string* error);
    // Pushes what the engine models itself into it, at creation and on every
    // change: the reachability override. Headless runs always take the
    // profile's answer (deterministic); a window only when the profile says
    // so, otherwise it asks the real interfaces.
    void apply() const;

    Engine& engine_;

    const nlohmann::json defaults_;
    // Maps that take any members (the remote values), below the checked ones.
    const std::set<std::string, std::less<>> openMaps_;
    nlohmann::json root_;
    nlohmann::json given_;      // what profiles and changes set since the last reset
    const nlohmann::json none_; // what at() finds for a key that is not there
};

} // namespace gyrix
