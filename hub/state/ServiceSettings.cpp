/*
 * Reads the app's settings from one JSON file and serves them by name. load replaces the whole set
 * of values, passing each text through problemWith and keeping only those without a problem; text
 * then looks them up. A refused entry is left out without failing the load.
 */
#include "hub/state/ServiceSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cstdlib>
#include <uriparser/Uri.h>

namespace gyrix {

namespace {

// Whether the whole text parses as a URI (RFC 3986) with a host.
bool wellFormedWebLink(std::string_view text) {
    UriUriA uri;
    const char* end = nullptr;
    if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &end) != URI_SUCCESS)
        return false;
    bool hasHost = uri.hostText.first && uri.hostText.afterLast > uri.hostText.first;
    uriFreeUriMembersA(&uri);
    return hasHost;
}

} // namespace

ServiceSettings& ServiceSettings::of(Engine& engine) {
    return engine.context<ServiceSettings>();
}

ServiceSettings& ServiceSettings::get() {
    return of(Engine::running());
}

// An empty variable counts as unset. With only HOME=/home/u set, the result is
// /home/u/.config/gyrix/config.json.
std::filesystem::path ServiceSettings::defaultFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::current_path();
    return base / "gyrix" / "config.json";
}

bool ServiceSettings::load(const std::filesystem::path& file, std::string* error,
                           std::vector<std::string>* refused) {
    // Cleared first, so a failed load leaves no settings from an earlier one.
    values_.clear();
    std::error_code ec;
    // A missing file is a success with no settings.
    if (!std::filesystem::exists(file, ec)) return true;
    std::string why;
    std::optional<nlohmann::json> read = readJsonFile(file, why);
    if (!read || !read->is_object()) {
        if (error)
            *error = "the configuration file '" + file.string() +
                     (read ? "' is not a JSON object" : "': " + why);
        return false;
    }
    for (auto& [name, value] : read->items()) {
        std::optional<std::string> problem;
        if (!value.is_string())
            problem = "must be a text";
        else
            problem = problemWith(name, value.get_ref<const std::string&>());
        if (!problem) {
            values_[name] = value.get<std::string>();
            continue;
        }
        if (refused)
            refused->push_back("the configuration file '" + file.string() + "': '" + name + "' " +
                               *problem);
    }
    return true;
}

// Returns what is wrong with a value, worded to follow the setting's name in the message, or
// nullopt if it is accepted.
std::optional<std::string> ServiceSettings::problemWith(std::string_view name,
                                                        std::string_view value) {
    // Settings other than these two are accepted with any text, even an empty one.
    if (name != StorePageURL && name != FeedbackEmail) return std::nullopt;
    if (value.empty()) return "must not be empty";
    if (name == FeedbackEmail && value.find_first_of("?&#") != std::string_view::npos)
        return "must not contain '?', '&' or '#'";
    if (value.front() == '-') return "must not begin with '-'";
    if (name == FeedbackEmail) return std::nullopt;
    // The unsigned parameter matters: where char is signed, bytes from 0x80 up would be negative
    // and pass for control characters.
    if (std::any_of(value.begin(), value.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "must not contain control characters";
    if (!value.starts_with("https://") && !value.starts_with("http://"))
        return "must begin with https:// or http://";
    if (!wellFormedWebLink(value)) return "must be a well-formed link with a host";
    return std::nullopt;
}

// Returns a copy, so a later load does not affect it; nullopt covers both absent and refused
// settings.
std::optional<std::string> ServiceSettings::text(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

} // namespace gyrix
