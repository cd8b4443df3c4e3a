#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The headless control script: one command per line, '#' starts a comment.
// The engine's own commands are built in; the layers add theirs (touch
// commands, device profile) and add members to the printed state.
class ControlScript {
public:
    // A command gets its arguments; it returns an error text, empty on success.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    using StateContributor = std::function<void(nlohmann::json& state)>;

    ControlScript(Engine& engine, std::ostream& out);

    void addCommand(std::string name, Command command);
    void addStateContributor(StateContributor contributor);

    // Runs lines until the end, `quit`, the app quitting, or an error. Returns
    // the process exit code: 0; 2 after printing "line N: reason" to `err`; 1
    // when the app stopped itself for data it cannot run with.
    int run(std::istream& in, std::ostream& err);
    // Runs one line; returns an error text, empty on success.
    std::string runLine(std::string_view line);
    bool finished() const { return quit_; }

    // Frames of the fixed headless step (1/60 s) run by `advance` and `frames`.
    void runFrames(long count);
    nlohmann::json state() const;
    nlohmann::json prefs() const;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

private:
    Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<StateContributor> contributors_;
    bool quit_ = false;
};

} // namespace gyrix
