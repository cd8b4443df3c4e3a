/*
 * Turns outside text into JSON values, reporting failures as a message instead of an exception. A
 * file is read whole into memory and handed to the text parser, which first scans for excessive
 * nesting and only then calls the library. Errors from the scan and from the parser's syntax
 * checks carry a line and column computed from a byte offset.
 */
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gyrix {

namespace {

// Where nesting first goes past kMaxJsonDepth, if it does. Found before
// parsing, so no part of the program ever holds or walks such a value.
std::optional<size_t> tooDeepAt(std::string_view text, bool comments) {
    // Counts brackets still open: for 101 opening brackets in a row, the last takes the depth to
    // 101 and its offset, 100, is returned.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool comment = comments && c == '/' && i + 1 < text.size();
        if (c == '"') {
            // Brackets inside strings do not nest. A backslash skips the byte after it, so an
            // escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comment && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (comment && text[i + 1] == '*') {
            // Searching from i + 2 keeps the opening star from also serving as the closing one. An
            // unclosed comment ends the scan, leaving the parser to judge the text.
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::string position(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n');
    size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reason without its own prefix and position, and without the
// text it last read: that may be long, or part of a secret.
std::string reason(const nlohmann::json::parse_error& e) {
    std::string_view what = e.what();
    size_t colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    return abbreviated(what.substr(0, what.find("; last read")), 160);
}

} // namespace

std::optional<std::string> jsonNestingError(std::string_view text, bool comments) {
    std::optional<size_t> at = tooDeepAt(text, comments);
    if (!at) return std::nullopt;
    return position(text, *at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
           " levels";
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error, bool comments) {
    if (auto nesting = jsonNestingError(text, comments)) {
        error = *nesting;
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text, nullptr, true, comments);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1, so one is taken off to get an offset; 0 stays 0.
        error = position(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + reason(e);
        return std::nullopt;
    } catch (const nlohmann::json::out_of_range&) {
        // The parser says no more, and its message holds the whole number.
        error = "a number is too large";
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error,
                                           bool comments) {
    // The deleter closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, in.get()))
        text.append(buffer, n);
    // A directory opens, then fails at the first read.
    if (std::ferror(in.get())) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return parseJson(text, error, comments);
}

bool isUtf8(std::string_view text) {
    // Serializing throws type_error when a string holds invalid UTF-8, so the library itself is
    // the test.
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string abbreviated(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Backs up while the first byte left out is a UTF-8 continuation byte. With limit 80 and a
    // two-byte character at 79 and 80, the cut moves to 79.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace gyrix
