#include "hub/state/ServiceSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

#include <cstdlib>

namespace gyrix {

ServiceSettings& ServiceSettings::of(Engine& engine) {
    return engine.service<ServiceSettings>();
}

ServiceSettings& ServiceSettings::get() {
    return of(Engine::running());
}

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

bool ServiceSettings::load(const std::filesystem::path& file, std::string* error) {
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::string why;
    std::optional<nlohmann::json> read = readJsonFile(file, why);
    if (!read || !read->is_object()) {
        if (error)
            *error = "the configuration file '" + file.string() +
                     (read ? "' is not a JSON object" : "': " + why);
        return false;
    }
    const nlohmann::json& config = *read;
    std::map<std::string, std::string, std::less<>> values;
    for (auto& [name, value] : config.items()) {
        if (!value.is_string()) {
            // Only the member's name: its value may be a key.
            if (error)
                *error =
                    "the configuration file '" + file.string() + "': '" + name + "' must be a text";
            return false;
        }
        std::string text = value.get<std::string>();
        if (auto problem = problemWith(name, text)) {
            if (error)
                *error =
                    "the configuration file '" + file.string() + "': '" + name + "' " + *problem;
            return false;
        }
        values[name] = std::move(text);
    }
    values_ = std::move(values);
    return true;
}

std::optional<std::string> ServiceSettings::problemWith(std::string_view name,
                                                        std::string_view value) {
    if (name != StorePageURL && name != FeedbackEmail) return std::nullopt;
    if (value.empty()) return "must not be empty";
    if (value.find_first_of("?&#") != std::string_view::npos)
        return "must not contain '?', '&' or '#'";
    if (value.front() == '-') return "must not begin with '-'";
    if (name == StorePageURL && !value.starts_with("https://") && !value.starts_with("http://"))
        return "must begin with https:// or http://";
    return std::nullopt;
}

std::optional<std::string> ServiceSettings::text(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

} // namespace gyrix
