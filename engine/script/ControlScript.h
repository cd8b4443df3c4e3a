#pragma once

#include "engine/core/NumberText.h"

#include <charconv>
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// A script word as a number: all of it, nothing before or after.
template <class T> bool parseScriptNumber(std::string_view text, T& out) {
    return parseNumber(text, out);
}

// The headless control script: one command per line, '#' starts a comment.
// The engine's own commands are built in; the layers add theirs (touch
// commands, device profile) and add members to the printed state.
class ControlScript {
public:
    // A command gets its arguments; it returns an error text, empty on success.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    // A command whose argument is the rest of its line as written (a JSON
    // value, spaces and '#' included).
    using TextCommand = std::function<std::string(std::string_view text)>;
    using StateContributor = std::function<void(nlohmann::json& state)>;
    // Sees each command line (without its comment) before it runs.
    using LineObserver = std::function<void(std::string_view command, std::string_view line)>;
    // Runs one engine frame of the given length; the window shows its frames.
    using FrameRunner = std::function<void(float seconds)>;

    ControlScript(Engine& engine, std::ostream& out);

    void addCommand(std::string name, Command command);
    void addTextCommand(std::string name, TextCommand command);
    void addStateContributor(StateContributor contributor);
    void setLineObserver(LineObserver observer) { observer_ = std::move(observer); }
    void setFrameRunner(FrameRunner runner) { frameRunner_ = std::move(runner); }

    // Runs lines until the end, `quit`, the app quitting, or an error. Returns
    // the process exit code: 0; 2 after printing "line N: reason" to `err`; 1
    // when the app stopped itself for data it cannot run with. `firstLine` is
    // the number of the first line read (lines before it were read elsewhere).
    int run(std::istream& in, std::ostream& err, int firstLine = 1);
    // Runs one line; returns an error text, empty on success.
    std::string runLine(std::string_view line);
    bool finished() const { return quit_; }

    // Frames of the fixed headless step (1/60 s) run by `advance` and `frames`.
    void runFrames(long count);
    void runFrame(float seconds);
    nlohmann::json state() const;
    nlohmann::json prefs() const;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr float kMaxFrameSeconds = 1.0f; // the longest `frame`

private:
    Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Command, std::less<>> commands_;
    std::map<std::string, TextCommand, std::less<>> textCommands_;
    LineObserver observer_;
    FrameRunner frameRunner_;
    std::vector<StateContributor> contributors_;
    bool quit_ = false;
};

} // namespace gyrix
