/*
 * Turns the command line into one run of the game and its exit code. The simulator and the
 * component listing leave early, before any window or app exists. Otherwise the options are
 * checked against each other, the script is opened and its recorded setup read, then window and
 * renderer are made, and only then the app, since it is built from the settled options. Setup
 * comes before start, and after that a script, the player or the browser drives the frames.
 * Outside the browser's own frames, the recording is finished last.
 */
#include "app/App.h"
#include "app/WindowLoop.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/haptics/Vibrator.h"
#include "render/AudioDeviceSdl.h"
#include "render/FrameStats.h"
#include "render/Renderer.h"
#include "render/SdlVibrator.h"
#include "render/Window.h"
#include "sdk/VibratorStandIn.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include "app/WebPage.h"
#else
#include "app/SimCommand.h"
#endif

namespace {

// The reason the app stopped itself, if it did, said on one line.
bool reportFailure(gyrix::App& app) {
    // The answer, not only the printed line, matters to run(): true turns an otherwise good exit
    // code into 1.
    const std::string& failure = app.engine().app().failure();
    if (!failure.empty()) std::cerr << "gyrix: " << failure << '\n';
    return !failure.empty();
}

// Returns 2 for arguments or a session setup that cannot be used, 1 for a failure while running,
// and otherwise the script's own code or 0.
int run(int argc, char** argv) {
    using namespace gyrix;
    CLI::App cli{"Gyrix: merge spinning tops, then let them battle."};
    AppOptions options;
    std::string dataDir;
    WindowOptions windowOptions;
    std::string screenshot;
    bool stats = false;
    cli.add_flag("--headless", options.headless,
                 "run without a window, driven by a control script");
    cli.add_option("--script", options.script,
                   "control script file (headless default: standard input; in the window it "
                   "runs first, then play goes on)");
    cli.add_option("--data-dir", dataDir, "directory of the settings store, events and caches");
    cli.add_option("--profile", options.profile, "device profile (JSON) for the service stand-ins");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_option("--scene", options.scene, "start in this scene instead of the first one");
    cli.add_option("--main-scene", options.mainScene,
                   "run the start-up road from the first scene and release this scene at its "
                   "end instead of the game scene (hubtest: the hub test scene)");
    // The option is kept, not just its value, so that count() can later tell a width typed by the
    // user from the default. Zero and negative sizes are refused while parsing.
    CLI::Option* widthOption =
        cli.add_option("--width", windowOptions.width, "window width in pixels")
            ->check(CLI::PositiveNumber)
            ->capture_default_str();
    CLI::Option* heightOption =
        cli.add_option("--height", windowOptions.height, "window height in pixels")
            ->check(CLI::PositiveNumber)
            ->capture_default_str();
    cli.add_flag("--fullscreen", windowOptions.fullscreen, "fill the screen");
    cli.add_option("--screenshot", screenshot,
                   "after the script, write the last frame to this PNG file and leave");
    std::string record;
    cli.add_option("--record", record,
                   "write the run to this file as a control script that replays it (window or "
                   "headless)");
    cli.add_flag("--stats", stats, "at exit, print the median and 99th-percentile frame time");
    bool describe = false;
    cli.add_flag("--describe-components", describe,
                 "print the scene format: every component with its fields, types, units, limits "
                 "and defaults (Markdown), then leave");
#ifndef __EMSCRIPTEN__
    // Must exist before parse(), as its constructor adds the subcommand to cli.
    SimCommand sim(cli);
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is no error; a wrong argument exits 2, as a wrong script line does.
        return cli.exit(e) == 0 ? 0 : 2;
    }
#ifndef __EMSCRIPTEN__
    if (sim.chosen()) return sim.run();
#endif
    if (describe) {
        try {
            App::describeComponents(std::cout);
        } catch (const std::invalid_argument& e) {
            std::cerr << "gyrix: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    options.dataDir = dataDir;
    options.record = record;
    // Opening the recording empties it: it cannot be the script being read.
    std::error_code same;
    // The files are compared, not their spelling, so "a.txt" and "./a.txt" count as the same one.
    // When the recording does not exist yet, the call sets the error code and gives false, and the
    // run goes on.
    if (!record.empty() && !options.script.empty() &&
        std::filesystem::equivalent(record, options.script, same)) {
        std::cerr << "gyrix: --record would overwrite the script it runs, '" << options.script
                  << "'\n";
        return 2;
    }

    Log::get().addSink(std::make_shared<StderrSink>());
    if (options.headless && !screenshot.empty()) {
        std::cerr << "gyrix: --screenshot draws the window's frame; it cannot go with --headless\n";
        return 2;
    }
    if (!screenshot.empty() && options.script.empty()) {
        std::cerr
            << "gyrix: --screenshot needs a --script to run the frames it shows the last of\n";
        return 2;
    }
    // Declared out here because the same stream is read twice: for the session setup now and by
    // runScript() later.
    std::ifstream file;
    if (!options.script.empty()) {
        file.open(options.script);
        if (!file) {
            std::cerr << "gyrix: cannot open script '" << options.script << "'\n";
            return 1;
        }
        // A recorded session starts as the recorded one did.
        std::string error;
        options.setup = readSessionSetup(file, error);
        if (!error.empty()) {
            std::cerr << error << '\n';
            return 2;
        }
        // The recorded size is used only when neither option was typed: --width 800 alone keeps
        // the default height, not the recorded one. A recorded side of 0 becomes 1.
        if (options.setup && options.setup->screen && !widthOption->count() &&
            !heightOption->count()) {
            windowOptions.width = std::max(1, options.setup->screen->first);
            windowOptions.height = std::max(1, options.setup->screen->second);
        }
    }
    // Declared before the renderer and the app, so it is destroyed after both.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    // A picture to keep gets smooth edges even where that is slow.
    if (!screenshot.empty()) windowOptions.smoothing = WindowOptions::Smoothing::Always;
    if (!options.headless) {
        std::string error;
        window = Window::open(windowOptions, error);
        if (window) renderer = Renderer::create(error);
        // One test covers both failures, since without a window the renderer is never created and
        // error holds the reason for either.
        if (!renderer) {
            // Drops a window that opened but got no renderer, so that further down a non-null
            // window means both exist.
            window.reset();
            if (!screenshot.empty()) {
                std::cerr << "gyrix: no screenshot: " << error << '\n';
                return 1;
            }
            std::cerr << "gyrix: " << error << "; running headless instead\n";
            // Has to be set before the app is built from the options. With no script given, the
            // run then takes its commands from standard input.
            options.headless = true;
        }
    }

    // Owned here, or by the page when the browser drives the frames.
    auto owned = std::make_unique<App>(options, std::cout);
    App& app = *owned;
#ifdef __EMSCRIPTEN__
    WebPage::keepData(app);
#endif
    if (window) {
        // The scene starts knowing the screen it will be drawn on.
        glm::ivec2 size = window->drawableSize();
        Screen::of(app.engine()).setSize(size.x, size.y);
        Audio::of(app.engine()).setBackend(AudioDeviceSdl::open());
        // The controller's motor, with every pulse still recorded.
        Vibrator::set(app.engine(), std::make_unique<VibratorStandIn>(
                                        app.engine(), std::make_unique<SdlVibrator>()));
    }
    if (!app.engine().headless()) claimOverlayPresses(app.engine());
    if (int code = app.runSetup(std::cerr)) return code;
    // Frame time from one frame's start to the next: in the window that takes
    // in drawing and presenting.
    struct Timing {
        FrameStats stats;
        std::optional<std::chrono::steady_clock::time_point> lastFrame;
    };
    // Shared with the hook below, which the engine keeps beyond this block, while the summary at
    // the end reads the same numbers.
    auto timing = std::make_shared<Timing>();
    if (stats)
        app.engine().addStageHook(FrameStage::Input, [timing] {
            auto now = std::chrono::steady_clock::now();
            // The first frame has no earlier start to measure from, so frames starting at 0, 16
            // and 33 ms give two samples, 16 and 17 ms.
            if (timing->lastFrame)
                timing->stats.add(std::chrono::duration<double>(now - *timing->lastFrame).count());
            timing->lastFrame = now;
        });
    if (!app.start()) {
        reportFailure(app);
        return 1;
    }

    int code = 0;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame; run() returns and the page keeps the game.
    if (window && options.script.empty()) {
        // The three owners are empty after this, so the function must return without touching app;
        // the page's last frame finishes the recording and reports a failure.
        WebPage::play(std::move(owned), std::move(window), std::move(renderer));
        return 0;
    }
#endif
    if (!window) {
        code = app.runScript(options.script.empty() ? std::cin : file, std::cerr);
    } else {
        WindowLoop loop(app, *window, *renderer);
        if (!options.script.empty()) code = loop.runScript(file, std::cerr);
        std::string error;
        if (code == 0 && !screenshot.empty() && !loop.screenshot(screenshot, error)) {
            std::cerr << "gyrix: " << error << '\n';
            // A failed picture replaces only a code of 0; after a failed script no picture is
            // tried.
            code = 1;
        } else if (code == 0 && screenshot.empty() && !app.script().finished()) {
            // The empty screenshot name is tested again because a picture written successfully
            // also reaches this branch, and must not lead into play.
            loop.play();
        }
    }
    // Done whatever the script returned; a failure here replaces even a script's 2 with 1.
    if (std::string error = app.finishRecording(); !error.empty()) {
        std::cerr << "gyrix: " << error << '\n';
        code = 1;
    }
    if (stats) std::cerr << "gyrix: " << timing->stats.summary() << '\n';
    if (reportFailure(app)) code = 1;
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Whatever escapes ends the run with one line, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "gyrix: stopped by an unexpected error: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "gyrix: stopped by an unexpected error\n";
    }
    // Reached only from the two handlers above, the second of which takes what is not a
    // std::exception.
    return 1;
}
