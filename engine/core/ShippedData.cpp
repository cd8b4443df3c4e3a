/*
 * Resolves the data folder from the environment variable, then the executable's own location, then
 * a relative fallback.
 */
#include "engine/core/ShippedData.h"

#include <cstdlib>
#include <system_error>

namespace gyrix {

std::filesystem::path shippedDataDirectory() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("GYRIX_DATA_ROOT"); dir && *dir) return dir;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "share/gyrix"; // no /proc: relative to the working folder
    return exe.parent_path().parent_path() / "share" / "gyrix";
}

} // namespace gyrix
