#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// Keys of the outside services (the Max SDK key, the attribution developer
// key) are settings of the installed app, not constants in code: they come
// from the app's configuration file, a JSON object of text members,
//   $XDG_CONFIG_HOME/gyrix/config.json   (else ~/.config/gyrix/config.json)
//   {"ApplovinSDKKey": "...", "AppsFlyerDevKey": "..."}
// A key missing there keeps the value the scene ships with. Values are never
// logged. Each engine has its own settings, empty until loaded.
//
// The rating dialog's links are settings too: "StorePageURL" (the app's store
// page) and "FeedbackEmail" (the address poor ratings are mailed to). The
// store page is opened as it is, without a shell: any well-formed http or
// https link stands, with its query ("...details?id=com.studio.game"), but no
// control character and no leading "-" (which an opener could take for an
// option). The address is spliced into a mail link before "?subject=", so it
// may hold no "?", "&" or "#" (which would add parameters or cut the link)
// and may not begin with "-" either.
class ServiceSettings {
public:
    static ServiceSettings& of(Engine& engine);
    static ServiceSettings& get(); // of the engine of the calling thread

    static std::filesystem::path defaultFile();

    // Replaces the settings with the file's. A missing file is no error (the
    // scene's values stand); an unreadable or malformed one is, and leaves no
    // setting behind. A member that cannot stand (no text, or a link against
    // its rule) is refused alone: the others apply, and `refused` gets a line
    // per refused member naming it and why (never its value: it may be a key).
    bool load(const std::filesystem::path& file, std::string* error,
              std::vector<std::string>* refused = nullptr);
    void clear() { values_.clear(); }
    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }

    std::optional<std::string> text(std::string_view name) const;

    static constexpr std::string_view StorePageURL = "StorePageURL";
    static constexpr std::string_view FeedbackEmail = "FeedbackEmail";
    // Why `value` cannot stand as the setting `name` ("must not ..."), or
    // nothing when it can. Settings without a rule take any text.
    static std::optional<std::string> problemWith(std::string_view name, std::string_view value);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace gyrix
