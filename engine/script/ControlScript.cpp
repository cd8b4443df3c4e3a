#include "engine/script/ControlScript.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace gyrix {

namespace {

std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

template <class T> bool parseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// One JSON line. Text that is not UTF-8 (a key stored by an older build, say)
// is shown with replacement characters rather than stopping the output.
std::string printable(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string expectArgs(const std::vector<std::string>& args, size_t n, const char* usage) {
    return args.size() == n ? std::string() : std::string("usage: ") + usage;
}

} // namespace

ControlScript::ControlScript(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    addCommand("advance", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "advance SECONDS"); !e.empty()) return e;
        double seconds = 0;
        if (!parseNumber(args[0], seconds) || !(seconds >= 0) || seconds > 1e6)
            return "advance: '" + args[0] + "' is not a number of seconds from 0 to 1000000";
        runFrames(long(std::ceil(seconds / kFrameSeconds - 1e-6)));
        return std::string();
    });
    addCommand("frames", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "frames N"); !e.empty()) return e;
        long n = 0;
        if (!parseNumber(args[0], n) || n < 0 || n > 100000000)
            return "frames: '" + args[0] + "' is not a frame count from 0 to 100000000";
        runFrames(n);
        return std::string();
    });
    addCommand("call", [this](const auto& args) {
        if (auto e = expectArgs(args, 1, "call Type.Operation"); !e.empty()) return e;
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
        if (!engine_.fakeClock()) return std::string("clock: the device clock is the system's");
        engine_.fakeClock()->set(parsed->utc, parsed->offset);
        return std::string();
    });
    addCommand("pref", [this](const auto& args) {
        if (auto e = expectArgs(args, 2, "pref KEY VALUE"); !e.empty()) return e;
        // Keys are printed as JSON, which carries only UTF-8.
        if (!isUtf8(args[0])) return std::string("pref: the key must be UTF-8 text");
        int value = 0;
        if (!parseNumber(args[1], value)) return "pref: '" + args[1] + "' is not a 32-bit integer";
        engine_.store().setInt(args[0], value);
        return std::string();
    });
    addCommand("state", [this](const auto& args) {
        if (auto e = expectArgs(args, 0, "state"); !e.empty()) return e;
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
    addCommand("quit", [this](const auto& args) {
        if (auto e = expectArgs(args, 0, "quit"); !e.empty()) return e;
        quit_ = true;
        return std::string();
    });
}

void ControlScript::addCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

void ControlScript::addStateContributor(StateContributor contributor) {
    contributors_.push_back(std::move(contributor));
}

void ControlScript::runFrames(long count) {
    for (long i = 0; i < count && !engine_.app().quitRequested(); ++i)
        engine_.frame(kFrameSeconds);
}

nlohmann::json ControlScript::state() const {
    nlohmann::json s;
    s["scene"] = engine_.scenes().activeSceneName();
    s["frame"] = engine_.time().frameCount();
    s["time"] = engine_.time().time();
    for (auto& c : contributors_)
        c(s);
    return s;
}

nlohmann::json ControlScript::prefs() const {
    nlohmann::json p = nlohmann::json::object();
    for (auto& [key, value] : engine_.store().all())
        p[key] = value;
    return p;
}

std::string ControlScript::runLine(std::string_view line) {
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = split(line);
    if (words.empty()) return {};
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) return "unknown command '" + words[0] + "'";
    words.erase(words.begin());
    return it->second(words);
}

int ControlScript::run(std::istream& in, std::ostream& err) {
    std::string line;
    for (int number = 1; !quit_ && !engine_.app().quitRequested() && std::getline(in, line);
         ++number) {
        std::string error = runLine(line);
        if (!error.empty()) {
            // A huge bad line is not echoed back whole.
            err << "script line " << number << ": " << abbreviated(error, 240) << '\n';
            return 2;
        }
    }
    return engine_.app().failure().empty() ? 0 : 1;
}

} // namespace gyrix
