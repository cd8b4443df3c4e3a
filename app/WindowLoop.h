#pragma once

#include "app/App.h"
#include "render/Renderer.h"
#include "render/Window.h"

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace gyrix {

// Presses on the consent form and on the ads on screen go to them, not to the
// game (where a person is at the screen: the window, or a replay of it).
void claimOverlayPresses(Engine& engine);

// The game in a window: each engine frame has the window's events before it
// and is drawn after it, whether the player or a control script drives it.
class WindowLoop {
public:
    WindowLoop(App& app, Window& window, Renderer& renderer);

    // Runs the control script with every frame it runs shown; closing the
    // window ends it. A recorded session's replay is watched: the window's
    // mouse, focus and size do not reach the game until it ends. Returns its
    // exit code.
    int runScript(std::istream& in, std::ostream& err);
    // Plays until the window is closed or the app quits: playFrame() until
    // it says so, then finishPlay().
    void play();
    // One frame of play, as long as the time since the last one, up to
    // maxFrameSeconds (a stall is not caught up): the window's events, the
    // engine's frame, the drawing shown. False, with no frame run, once the
    // window is closed or the app quits.
    bool playFrame();
    // After the last frame of play: a drop the person made just before
    // closing the window still counts, as the frames its release waits for
    // run before the app leaves.
    void finishPlay();
    // Draws the present state and writes it to a PNG file; false, with the
    // reason in `error`, when the file cannot be written.
    bool screenshot(const std::filesystem::path& file, std::string& error);

    static constexpr float maxFrameSeconds = 0.1f;

private:
    // What comes in from outside before each frame: the window's events, the
    // room for banners, the system clock of a recorded session.
    void takeInput();
    // Works out the frame of the present state, drawing nothing.
    void prepare();
    void show(); // draws the present state and presents it
    // Draws the present state and hands it to the driver, to be presented by
    // the next frame or at the end of the script.
    void hand();
    void presentHanded();
    // The game's interface is laid out above the bottom banners on screen.
    void leaveRoomForBanners();

    App& app_;
    Window& window_;
    Renderer& renderer_;
    bool watching_ = false; // a replay plays
    bool handed_ = false;   // a drawn frame waits to be presented
    std::chrono::steady_clock::time_point lastPlayFrame_ = std::chrono::steady_clock::now();
};

} // namespace gyrix
