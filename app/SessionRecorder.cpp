/*
 * Turns a running session into lines of text on one stream. open() writes the set-up block and
 * then hooks the pointer events, the script's lines and the frame starts, whose callbacks append
 * from then on. They look at the screen before writing, so that a new size stands ahead of the
 * input that met it. inputNow_ gathers input between frames and passes to inputFrame_ when a frame
 * starts, which brings a checkpoint at the start of the frame after. The engine and the script
 * must outlive the recorder, since its destructor unhooks from both.
 */
#include "app/SessionRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/TouchInput.h"
#include "sdk/DeviceProfile.h"
#include "sdk/RemoteConfigStandIn.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace gyrix {

namespace {

// The shortest text that reads back as the same float, so a replay steps and
// touches exactly where the run did.
std::string exact(float value) {
    return shortestText(value);
}

// Newlines inside strings come out escaped, so the value stays on one script line; bytes that are
// not UTF-8 are replaced instead of making dump() throw.
std::string oneLine(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Script commands whose effect is written otherwise (pointer events, frames,
// the screen) or that drive nothing (output, checkpoints, leaving).
bool writtenAsItsEffect(std::string_view command) {
    constexpr std::array names{"advance", "frames", "frame", "tap",  "drag",        "touch",
                               "window",  "state",  "prefs", "quit", "expect-state"};
    for (std::string_view n : names)
        if (command == n) return true;
    // A command not named above is recorded as it was typed, so a new one that shows up as pointer
    // events or frames must join the list or it would be replayed twice.
    return false;
}

// A store key a `pref` line can carry: one UTF-8 word without a comment sign.
bool writableKey(const std::string& key) {
    return !key.empty() && isUtf8(key) && key.find_first_of(" \t\r\n#") == std::string::npos;
}

// Empty for a missing file as well as for one that does not parse; open() then leaves the line
// out. Parsing and dumping again also folds a cache of several lines into one.
std::string remoteConfigCache(Engine& engine) {
    std::ifstream in(engine.app().dataDir / RemoteConfigStandIn::CacheFileName);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // One that does not read is no cache to the run either.
    std::string error;
    std::optional<nlohmann::json> cache = parseJson(text.str(), error);
    return cache ? oneLine(*cache) : std::string();
}

} // namespace

// Shifting the time by its offset makes the UTC formatter print the local wall clock: 08:30 UTC at
// +60 minutes prints as 09:30, and `+01:00` takes the place of the 'Z'.
std::string formatLocalIsoTime(UtcTime utc, std::chrono::minutes offset) {
    std::string local = formatIsoTime(utc + offset);
    local.pop_back(); // the 'Z'
    // Offsets are within a day either way.
    int minutes = int(std::min<long>(std::labs(long(offset.count())), 24 * 60 - 1));
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset.count() < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return local + zone;
}

// The store and clock checks come before the file is opened, since opening truncates it: a refused
// recording leaves an older file as it was. engine_ stays null on a failure, and the destructor,
// focus(), followClock() and finish() go by that.
bool SessionRecorder::open(const std::filesystem::path& file, Engine& engine, ControlScript& script,
                           uint64_t seed, const std::string& scene, const std::string& mainScene,
                           bool window, std::string& error) {
    std::map<std::string, int> prefs = engine.store().all();
    for (auto& [key, value] : prefs)
        if (!writableKey(key)) {
            error = "the settings store holds a key a recording cannot carry: '" +
                    abbreviated(key, 80) + "'";
            return false;
        }
    if (!engine.fakeClock()) {
        error = "a recording needs the run's own device clock";
        return false;
    }
    out_.open(file, std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording '" + file.string() + "'";
        return false;
    }
    file_ = file;
    // Set before the first noteScreen() below, which reads the screen through it.
    engine_ = &engine;
    script_ = &script;
    write("# A recorded Gyrix session. Replay it with: gyrix --headless --script THIS_FILE");
    write("# (without --headless to watch it in a window of the recorded size).");
    write(std::string("mode ") + (window ? "window" : "headless"));
    write("seed " + std::to_string(seed));
    if (std::string cache = remoteConfigCache(engine); !cache.empty())
        write("remote-config-cache " + cache);
    write("device " + oneLine(DeviceProfile::of(engine).root()));
    write("scene " + scene);
    if (!mainScene.empty()) write("main-scene " + mainScene);
    noteScreen();
    FakeClock& clock = *engine.fakeClock();
    write("clock " + formatLocalIsoTime(clock.utcNow(), clock.localOffset()));
    for (auto& [key, value] : prefs)
        write("pref " + key + " " + std::to_string(value));
    write("start");
    // noteScreen() above marked the first `window` line as input; the set-up block is not input to
    // a frame.
    inputNow_ = false;

    TouchInput::of(engine).setPointerObserver([this](TouchInput::PointerEvent kind, glm::vec2 at) {
        noteScreen();
        const char* name = kind == TouchInput::PointerEvent::Down   ? "down"
                           : kind == TouchInput::PointerEvent::Move ? "move"
                                                                    : "up";
        write(std::string("touch ") + name + " " + exact(at.x) + " " + exact(at.y));
        inputNow_ = true;
    });
    script.setLineObserver(
        [this](std::string_view name, std::string_view line) { command(name, line); });
    frameHook_ = engine.addFrameStartHook([this](float seconds) { frameStarts(seconds); });
    out_.flush();
    return true;
}

// The hooks hold `this`, so they must go before the object does. After a failed open() there are
// none to remove.
SessionRecorder::~SessionRecorder() {
    if (!engine_) return;
    TouchInput::of(*engine_).setPointerObserver(nullptr);
    script_->setLineObserver(nullptr);
    engine_->removeFrameStartHook(frameHook_);
}

void SessionRecorder::write(std::string_view line) {
    // A failed write is not reported here: the stream keeps its error state, and finish() turns it
    // into a message.
    out_ << line << '\n';
}

// Writes when one of the four numbers differs from the last written ones. A change counts as
// input, so the frame that meets it gets a checkpoint after it.
void SessionRecorder::noteScreen() {
    Screen& screen = Screen::of(*engine_);
    glm::ivec4 now{screen.width(), screen.height(), screen.bottomInset(), screen.topInset()};
    if (now == screen_) return;
    screen_ = now;
    // The top inset only when there is one: recordings without stay as they were.
    write("window " + std::to_string(now.x) + " " + std::to_string(now.y) + " " +
          std::to_string(now.z) + (now.w ? " " + std::to_string(now.w) : std::string()));
    inputNow_ = true;
}

void SessionRecorder::command(std::string_view name, std::string_view line) {
    if (writtenAsItsEffect(name)) return;
    noteScreen();
    write(line);
    inputNow_ = true;
}

void SessionRecorder::focus(bool focused) {
    if (!engine_) return;
    noteScreen();
    write(focused ? "focus true" : "focus false");
    inputNow_ = true;
}

// Up to a second apart the run's clock is left alone: 0.9 s of drift writes nothing, 1.2 s sets
// the clock and writes a line. A changed offset does so at once, even with equal times.
void SessionRecorder::followClock(const Clock& system) {
    FakeClock* clock = engine_ ? engine_->fakeClock() : nullptr;
    if (!clock) return;
    UtcTime now = system.utcNow();
    std::chrono::minutes offset = system.localOffset();
    // The later minus the earlier, so a system clock set back counts like one set forward.
    auto apart = now > clock->utcNow() ? now - clock->utcNow() : clock->utcNow() - now;
    if (apart <= clockSlack && offset == clock->localOffset()) return;
    clock->set(now, offset);
    noteScreen();
    write("clock " + formatLocalIsoTime(now, offset));
    inputNow_ = true;
}

void SessionRecorder::checkpoint() {
    lastCheckpoint_ = engine_->time().frameCount();
    write("expect-state " + oneLine(script_->state()));
}

// The checkpoint goes before this frame's line, so it describes what the previous frame left.
// Input noted before frame 10 becomes inputFrame_ as frame 10 starts, and its checkpoint is
// written as frame 11 starts. The first frame has one too, as lastCheckpoint_ begins at -1.
void SessionRecorder::frameStarts(float seconds) {
    noteScreen();
    // The state the last frame left, when it took input or a checkpoint is due.
    if (lastCheckpoint_ < 0 || inputFrame_ ||
        engine_->time().frameCount() - lastCheckpoint_ >= checkpointFrames)
        checkpoint();
    inputFrame_ = inputNow_;
    inputNow_ = false;
    write("frame " + exact(seconds));
    // A run that dies keeps what it recorded up to its last frame.
    out_.flush();
}

bool SessionRecorder::finish(std::string& error) {
    if (!engine_ || finished_) return true;
    finished_ = true;
    // Skipped when the last checkpoint was taken at this same frame count and no input came since,
    // as it would repeat that state.
    if (lastCheckpoint_ != engine_->time().frameCount() || inputNow_) checkpoint();
    out_.flush();
    if (!out_) {
        error = "the recording '" + file_.string() + "' could not be written in full";
        return false;
    }
    return true;
}

} // namespace gyrix
