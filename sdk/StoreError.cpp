/*
 * Converts store errors to and from text by position, so StoreErrorNames must keep one name per
 * enum value, in the enum's order.
 */
#include "sdk/StoreError.h"

namespace gyrix {

std::string_view storeErrorName(StoreError error) {
    return StoreErrorNames[size_t(error)];
}

// The match is exact, including case; an empty text gives none, which the review profile uses for
// "no error".
std::optional<StoreError> storeErrorNamed(std::string_view name) {
    for (size_t i = 0; i < StoreErrorNames.size(); ++i)
        if (StoreErrorNames[i] == name) return StoreError(i);
    return std::nullopt;
}

std::string storeErrorNameList() {
    std::string list;
    for (std::string_view name : StoreErrorNames)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

std::string storeOutcome(const std::optional<StoreError>& error, std::string_view success) {
    return std::string(error ? storeErrorName(*error) : success);
}

} // namespace gyrix
