#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gyrix {

// Writes RGBA pixels (rows from the top) as a PNG; the alpha channel is
// dropped, a frame on screen being opaque. False, with the reason in
// `error`, when the file cannot be written.
bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba, std::string& error);

} // namespace gyrix
