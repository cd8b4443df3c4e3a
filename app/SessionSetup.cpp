/*
 * Reads the block at the top of a recording that says how its run began. A first command of `mode`
 * marks a script as having one. The seed, the cache and the window size are taken out as values
 * the app needs early, while the other commands are checked by name and kept as numbered lines to
 * be run later.
 */
#include "app/SessionSetup.h"

#include "engine/core/JsonText.h"
#include "engine/script/ControlScript.h"

#include <array>
#include <istream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gyrix {

namespace {

// The first word of a line and what follows it, comments left in (a JSON text may hold '#').
std::pair<std::string, std::string> commandOf(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in >> std::ws, rest);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    return {word, rest};
}

bool isCommentOrBlank(const std::string& line) {
    auto [word, rest] = commandOf(line);
    return word.empty() || word[0] == '#';
}

constexpr std::array setupOnly{"mode",       "seed", "remote-config-cache", "device", "scene",
                               "main-scene", "start"};
// These also work after `start`, unlike the names above, so isSetupOnlyCommand() leaves them out.
constexpr std::array setupToo{"window", "clock", "pref"};

template <size_t N> bool among(const std::array<const char*, N>& names, const std::string& word) {
    for (const char* n : names)
        if (word == n) return true;
    return false;
}

} // namespace

bool isSetupOnlyCommand(const std::string& command) {
    return among(setupOnly, command);
}

// An empty result has two meanings: with `error` untouched the script has no set-up block, and
// with `error` filled the block is faulty. On success the stream stands just after `start`.
std::optional<SessionSetup> readSessionSetup(std::istream& in, std::string& error) {
    std::streampos start = in.tellg();
    SessionSetup setup;
    std::string line;
    int number = 0;
    bool begun = false;
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(number) + ": " + abbreviated(why, 240);
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        if (isCommentOrBlank(line)) continue;
        auto [word, rest] = commandOf(line);
        if (!begun) {
            if (word != "mode") break;
            if (rest != "window" && rest != "headless")
                return fail("mode: '" + rest + "' is not window or headless");
            setup.window = rest == "window";
            begun = true;
            continue;
        }
        if (word == "mode") return fail("mode: only on the first line of a set-up block");
        if (word == "seed") {
            uint64_t seed = 0;
            if (!parseScriptNumber(rest, seed)) return fail("seed: '" + rest + "' is not a seed");
            setup.seed = seed;
        } else if (word == "start") {
            if (!rest.empty()) return fail("usage: start");
            setup.nextLine = number + 1;
            return setup;
        } else if (word == "remote-config-cache") {
            std::string why;
            // Parsed as a check; the text itself is kept as written.
            if (!parseJson(rest, why)) return fail("remote-config-cache: " + why);
            setup.remoteConfigCache = rest;
        } else if (among(setupOnly, word) || among(setupToo, word)) {
            // The command checks it when it runs; the window opens at this size.
            std::istringstream size(rest);
            int width = 0, height = 0;
            // The first `window` line that reads as two numbers gives the size. Later ones are
            // still kept to be run.
            if (word == "window" && !setup.screen && size >> width >> height)
                setup.screen = std::make_pair(width, height);
            setup.lines.emplace_back(number, line);
        } else {
            return fail("'" + word + "' is no set-up command; the set-up block ends with 'start'");
        }
    }
    // Reaching the end of the input leaves the stream failed, and seekg() would then do nothing.
    in.clear();
    if (!begun) {
        in.seekg(start);
        return std::nullopt;
    }
    ++number;
    return fail("the set-up block has no 'start' line");
}

} // namespace gyrix
