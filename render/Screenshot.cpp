/*
 * Checks a frame's size, packs its RGBA bytes down to RGB and has stb write them as a PNG.
 */
#include "render/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <stb/stb_image_write.h>

namespace gyrix {

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba, std::string& error) {
    // Widening to size_t first keeps the product from overflowing int; a 2 x 2 picture must hold
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels to write";
        return false;
    }
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    // Cleared so that an earlier call's value is not reported as the cause.
    errno = 0;
    if (!stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + file.string() +
                (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

} // namespace gyrix
