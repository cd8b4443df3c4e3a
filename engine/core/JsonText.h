#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gyrix {

// Every JSON the app reads from outside (device profiles, scene files,
// caches, configuration, script values) goes through these, so each reader
// gets the same limits and the same kind of error.

// The deepest nesting of arrays and objects accepted: far beyond any file the
// game uses, far within what code walking the value recursively can take.
constexpr int kMaxJsonDepth = 100;

// Why `text` nests too deep to be parsed ("line 1, column 101: nested
// deeper than 100 levels"); none when it does not. parseJson checks this
// first; a reader that takes a failed parse as plain text asks it itself.
std::optional<std::string> jsonNestingError(std::string_view text, bool comments = false);

// Parses `text`. On failure returns none and sets `error` to where and what,
// "line 3, column 7: ...". With `comments`, // and /* */ comments are allowed.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error,
                                        bool comments = false);

// Reads and parses a file. The error says what went wrong without the file's
// name, for the caller to put it in context: "is a directory", "cannot be
// opened (No such file or directory)", "line 1, column 2: ...".
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error,
                                           bool comments = false);

// Whether `text` is valid UTF-8, the only text JSON output can carry.
bool isUtf8(std::string_view text);

// `text` cut to at most about `limit` bytes (never inside a UTF-8 sequence),
// saying how much was left out: for echoing outside input in messages.
std::string abbreviated(std::string_view text, size_t limit = 80);

} // namespace gyrix
