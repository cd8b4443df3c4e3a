#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace gyrix::fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this fuzzing process for the files an input becomes, emptied
// for each input.
inline std::filesystem::path freshDir() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gyrix-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), std::streamsize(content.size()));
}

// Calls `line` for each line of `text`.
template <class F> void forEachLine(std::string_view text, F&& line) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

} // namespace gyrix::fuzz
