#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gyrix {

// A failure the store's update or review service reports. The app only logs
// its name; it never shows it to the player.
enum class StoreError {
    ServiceUnavailable, // the store's service is not on this device
    NetworkError,
    NotAllowed,        // the store refuses the operation for this app or user
    NoUpdateAvailable, // an update was started that the store does not offer
    NotDownloaded,     // completion asked for without a downloaded update
    InternalError,
};

constexpr std::array<std::string_view, 6> StoreErrorNames{"ServiceUnavailable", "NetworkError",
                                                          "NotAllowed",         "NoUpdateAvailable",
                                                          "NotDownloaded",      "InternalError"};

std::string_view storeErrorName(StoreError error);
// The error of that name; none for an unknown name.
std::optional<StoreError> storeErrorNamed(std::string_view name);
// What a record says of a step: the error's name, else `success`.
std::string storeOutcome(const std::optional<StoreError>& error, std::string_view success);
// "ServiceUnavailable, NetworkError, ...": the names, for messages.
std::string storeErrorNameList();

} // namespace gyrix
