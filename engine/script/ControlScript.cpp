/*
 * Drives the engine from a text script, one command per line. run() feeds lines to runLine(),
 * which looks the command up and returns its error text; an empty text means success, and the
 * first error ends the run. The constructor registers the built-in commands in two tables:
 * ordinary commands get their line split into words with the comment removed, text commands get
 * the rest of the line untouched. state() builds one JSON object from the engine and the
 * registered contributors, which "state" prints and "expect-state" compares with a recorded one.
 */
#include "engine/script/ControlScript.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

namespace gyrix {

namespace {

// Splits at whitespace only. There is no quoting, so an argument of an ordinary command cannot
// contain a space.
std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// One JSON line. Text that is not UTF-8 (a key stored by an older build, say)
// is shown with replacement characters rather than stopping the output.
std::string printable(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Empty when the count is exactly `n`, otherwise the usage text, which the commands return as
// their error.
std::string expectArgs(const std::vector<std::string>& args, size_t n, const char* usage) {
    return args.size() == n ? std::string() : std::string("usage: ") + usage;
}

// The result is a view into `text` and lives no longer than it. '\r' is included so that lines
// with Windows line endings work.
std::string_view trimmed(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// A member's path in JSON-pointer form ("/battle/players/0/health").
std::string memberPath(const std::string& parent, const std::string& key) {
    // Escapes character by character, so the '~' of an escape is not escaped again: key "a/b"
    // under "/x" gives "/x/a~1b".
    std::string escaped;
    for (char c : key)
        escaped += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return parent + "/" + escaped;
}

// Holds finished texts rather than pointers, so it does not depend on the compared states.
struct Difference {
    std::string path;
    std::string recorded;
    std::string replayed;
};

// A null pointer means the value is missing on that side, which reads differently from a JSON
// null, shown as "null".
std::string shown(const nlohmann::json* value) {
    return value ? abbreviated(printable(*value), 200) : std::string("nothing");
}

// The first place, in member order, where two states differ.
std::optional<Difference> firstDifference(const nlohmann::json& recorded,
                                          const nlohmann::json& replayed, const std::string& path) {
    if (recorded.is_object() && replayed.is_object()) {
        // With {a, c} recorded and {a, b} replayed, the equal a is passed, then b sorts before c,
        // so "/b" is reported as "nothing" against its replayed value.
        auto a = recorded.begin(), b = replayed.begin();
        // Both are ordered by key: walk them side by side.
        while (a != recorded.end() || b != replayed.end()) {
            // The loop condition ensures that one side still has a member, so `a` can be read when
            // `b` is at its end, and the other way round below.
            if (b == replayed.end() || (a != recorded.end() && a.key() < b.key()))
                return Difference{memberPath(path, a.key()), shown(&*a), shown(nullptr)};
            if (a == recorded.end() || b.key() < a.key())
                return Difference{memberPath(path, b.key()), shown(nullptr), shown(&*b)};
            if (auto d = firstDifference(*a, *b, memberPath(path, a.key()))) return d;
            ++a;
            ++b;
        }
        return std::nullopt;
    }
    if (recorded.is_array() && replayed.is_array()) {
        // Runs to the longer length so that extra elements count: [1,2] against [1,2,3] differs at
        // "/2", "nothing" against 3.
        for (size_t i = 0; i < std::max(recorded.size(), replayed.size()); ++i) {
            std::string at = path + "/" + std::to_string(i);
            if (i >= recorded.size()) return Difference{at, shown(nullptr), shown(&replayed[i])};
            if (i >= replayed.size()) return Difference{at, shown(&recorded[i]), shown(nullptr)};
            if (auto d = firstDifference(recorded[i], replayed[i], at)) return d;
        }
        return std::nullopt;
    }
    // Numbers compare by value whatever their JSON kind (1 and 1.0 are one value).
    if (recorded == replayed) return std::nullopt;
    // Values of different kinds end here too, such as an object against an array. The top level
    // has an empty path and is shown as "/".
    return Difference{path.empty() ? "/" : path, shown(&recorded), shown(&replayed)};
}

} // namespace

// The handlers capture `this`, so the object must stay in place as long as they can run. Each
// lambda's return type is deduced, so all its returns have to be std::string, which is why some
// literals are wrapped.
ControlScript::ControlScript(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    addCommand("advance", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "advance SECONDS"); !e.empty()) return e;
        double seconds = 0;
        // Written as !(seconds >= 0) because NaN, which from_chars accepts, would pass a test for
        // seconds < 0.
        if (!parseScriptNumber(args[0], seconds) || !(seconds >= 0) || seconds > 1e6)
            return "advance: '" + args[0] + "' is not a number of seconds from 0 to 1000000";
        // Rounds up to whole frames: 0.02 s is 1.2 frames and runs 2, while 1 s runs 60. The small
        // subtraction keeps a rounding excess from adding a frame.
        runFrames(long(std::ceil(seconds / kFrameSeconds - 1e-6)));
        return std::string();
    });
    addCommand("frames", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "frames N"); !e.empty()) return e;
        long n = 0;
        // "1.5" is refused as well: parsing stops at the dot, and parseScriptNumber demands that
        // the whole word is used.
        if (!parseScriptNumber(args[0], n) || n < 0 || n > 100000000)
            return "frames: '" + args[0] + "' is not a frame count from 0 to 100000000";
        runFrames(n);
        return std::string();
    });
    addCommand("call", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "call Type.Operation"); !e.empty()) return e;
        // Splits at the first dot, so any further dots belong to the operation. ".x" and "A." are
        // refused because one half is empty.
        size_t dot = args[0].find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == args[0].size())
            return "call: '" + args[0] + "' is not Type.Operation";
        std::string error;
        if (!engine_.callOperation(args[0].substr(0, dot), args[0].substr(dot + 1), &error))
            return "call: " + error;
        return std::string();
    });
    addCommand("clock", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "clock ISO-8601 (e.g. 2026-12-23T08:00:00+01:00)");
            !e.empty())
            return e;
        auto parsed = parseIsoTime(args[0]);
        if (!parsed) return "clock: '" + args[0] + "' is not an ISO-8601 date-time";
        // Without a fake clock there is nothing to set, so the script stops here instead of going
        // on at the wrong time.
        if (!engine_.fakeClock()) return std::string("clock: the device clock is the system's");
        engine_.fakeClock()->set(parsed->utc, parsed->offset);
        return std::string();
    });
    addCommand("pref", [this](const auto& args) {
        if (auto e = expectArgs(args, 2, "pref KEY VALUE"); !e.empty()) return e;
        // Keys are printed as JSON, which carries only UTF-8.
        if (!isUtf8(args[0])) return std::string("pref: the key must be UTF-8 text");
        int value = 0;
        // A number that does not fit an int, such as 3000000000, is an error and is not clamped.
        if (!parseScriptNumber(args[1], value))
            return "pref: '" + args[1] + "' is not a 32-bit integer";
        engine_.store().setInt(args[0], value);
        return std::string();
    });
    addCommand("state", [this](const auto& args) {
        if (auto e = expectArgs(args, 0, "state"); !e.empty()) return e;
        // Flushed so that a program reading the output through a pipe gets the line while the
        // script is still running.
        out_ << printable(state()) << '\n' << std::flush;
        return std::string();
    });
    addCommand("prefs", [this](const auto& args) {
        if (auto e = expectArgs(args, 0, "prefs"); !e.empty()) return e;
        out_ << printable(prefs()) << '\n' << std::flush;
        return std::string();
    });
    addCommand("focus", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "focus true|false"); !e.empty()) return e;
        if (args[0] != "true" && args[0] != "false")
            return "focus: '" + args[0] + "' is not true or false";
        engine_.setFocus(args[0] == "true");
        return std::string();
    });
    addCommand("frame", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "frame SECONDS"); !e.empty()) return e;
        float seconds = 0;
        // Unlike `advance`, this runs a single frame of exactly the given length.
        if (!parseScriptNumber(args[0], seconds) || !(seconds >= 0) || seconds > kMaxFrameSeconds)
            return "frame: '" + args[0] + "' is not a frame length in seconds from 0 to 1";
        runFrame(seconds);
        return std::string();
    });
    // A text command, because JSON may contain spaces and '#', which the ordinary path would split
    // or cut off.
    addTextCommand("expect-state", [this](std::string_view text) {
        std::string error;
        std::optional<nlohmann::json> recorded = parseJson(text, error);
        if (!recorded) return "expect-state: " + error;
        if (!recorded->is_object())
            return std::string("expect-state: the argument is not a JSON object");
        // Uses the same state() as the `state` command, so a line printed by that can serve as the
        // argument here.
        nlohmann::json replayed = state();
        auto d = firstDifference(*recorded, replayed, "");
        if (!d) return std::string();
        return "expect-state: at frame " + std::to_string(engine_.time().frameCount()) +
               " the state differs at " + d->path + ": expected " + d->recorded + ", now " +
               d->replayed;
    });
    addCommand("quit", [this](const auto& args) {
        if (auto e = expectArgs(args, 0, "quit"); !e.empty()) return e;
        // Only sets the flag; run() sees it before reading another line.
        quit_ = true;
        return std::string();
    });
}

// Adding a name again replaces its command, built-in ones included.
void ControlScript::addCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

// runLine() searches this table first, so a name present in both runs as a text command.
void ControlScript::addTextCommand(std::string name, TextCommand command) {
    textCommands_[std::move(name)] = std::move(command);
}

void ControlScript::addStateContributor(StateContributor contributor) {
    contributors_.push_back(std::move(contributor));
}

// `count` is an upper limit: once the app asks to quit, the remaining frames are dropped.
void ControlScript::runFrames(long count) {
    for (long i = 0; i < count && !engine_.app().quitRequested(); ++i)
        runFrame(kFrameSeconds);
}

// A frame runner replaces the engine call completely, so it has to run the engine's frame itself.
void ControlScript::runFrame(float seconds) {
    if (frameRunner_)
        frameRunner_(seconds);
    else
        engine_.frame(seconds);
}

nlohmann::json ControlScript::state() const {
    nlohmann::json s;
    s["scene"] = engine_.scenes().activeSceneName();
    s["frame"] = engine_.time().frameCount();
    s["time"] = engine_.time().time();
    // Contributors run in the order they were added, after the built-in members, and can overwrite
    // what is already there.
    for (auto& c : contributors_)
        c(s);
    return s;
}

nlohmann::json ControlScript::prefs() const {
    // Starts as an object so that an empty store prints as {} and not as null.
    nlohmann::json p = nlohmann::json::object();
    for (auto& [key, value] : engine_.store().all())
        p[key] = value;
    return p;
}

std::string ControlScript::runLine(std::string_view line) {
    line = trimmed(line);
    std::string_view name = line.substr(0, line.find_first_of(" \t"));
    // Has to come before the '#' is looked for, or a text argument containing one would be cut
    // short.
    if (auto text = textCommands_.find(name); text != textCommands_.end()) {
        std::string_view rest = trimmed(line.substr(name.size()));
        if (observer_) observer_(name, line);
        return text->second(rest);
    }
    // A '#' starts a comment even within a word: "pref a#b 1" becomes "pref a" and fails with the
    // usage text.
    if (size_t hash = line.find('#'); hash != std::string_view::npos)
        line = trimmed(line.substr(0, hash));
    auto words = split(line);
    // Blank lines and pure comment lines succeed without reaching the observer.
    if (words.empty()) return {};
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) return "unknown command '" + words[0] + "'";
    // After the lookup, so unknown commands are not observed, and before the erase, which removes
    // the name.
    if (observer_) observer_(words[0], line);
    words.erase(words.begin());
    return it->second(words);
}

int ControlScript::run(std::istream& in, std::ostream& err, int firstLine) {
    std::string line;
    // The quit tests come before getline, so no line is taken from the stream once the script or
    // the app has quit.
    for (int number = firstLine; !quit_ && !engine_.app().quitRequested() && std::getline(in, line);
         ++number) {
        std::string error = runLine(line);
        if (!error.empty()) {
            // A huge bad line is not echoed back whole.
            err << "script line " << number << ": " << abbreviated(error, 240) << '\n';
            return 2;
        }
    }
    // Reached at the end of input as well as after quitting, so a failure recorded by the app
    // gives 1 in either case.
    return engine_.app().failure().empty() ? 0 : 1;
}

} // namespace gyrix
