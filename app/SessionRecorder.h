#pragma once

#include "engine/core/Clock.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace gyrix {

class ControlScript;
class Engine;

// Writes a run as a control script that replays it: a set-up block (see
// SessionSetup.h) with the seed, the whole device profile, the screen, the
// clock and the settings store as the run starts, then, as they happen, each
// pointer event at its screen point, focus changes, screen changes, the
// script's own commands that drive the run (taps and drags are written as
// the pointer events they make, `advance` and `frames` as their frames) and
// every frame with its length. Between frames it writes `expect-state`
// checkpoints: after each frame that had input, every `checkpointFrames`
// frames, and at the end. Nothing of the service settings (keys) is written.
class SessionRecorder {
public:
    static constexpr int checkpointFrames = 60;

    // Opens `file` and writes the set-up block; false with the reason in `error`.
    // `scene` is the scene the run starts in, `mainScene` the one its start-up
    // road releases when not the hub's own (empty: the hub's); `window`
    // whether a person is at it.
    bool open(const std::filesystem::path& file, Engine& engine, ControlScript& script,
              uint64_t seed, const std::string& scene, const std::string& mainScene, bool window,
              std::string& error);
    ~SessionRecorder();

    // The window's device clock: the system's, taken into the run whenever the
    // two are more than `clockSlack` apart (a clock change, or a slow frame), so
    // that the run's clock is one the replay can follow.
    void followClock(const Clock& system);
    static constexpr std::chrono::milliseconds clockSlack{1000};
    void focus(bool focused);
    // The last checkpoint and a check that everything was written; false with
    // the reason in `error`.
    bool finish(std::string& error);

private:
    void write(std::string_view line);
    void noteScreen();
    void command(std::string_view name, std::string_view line);
    void frameStarts(float seconds);
    void checkpoint();

    std::filesystem::path file_;
    std::ofstream out_;
    Engine* engine_ = nullptr;
    ControlScript* script_ = nullptr;
    int frameHook_ = 0;
    glm::ivec4 screen_{0};    // width, height, bottom and top insets as last written
    bool inputNow_ = false;   // input written since the last frame began
    bool inputFrame_ = false; // the frame that began last took input
    int64_t lastCheckpoint_ = -1;
    bool finished_ = false;
};

// "2026-12-24T09:30:00.250+01:00": local time with its offset, as `clock` reads it.
std::string formatLocalIsoTime(UtcTime utc, std::chrono::minutes offset);

} // namespace gyrix
