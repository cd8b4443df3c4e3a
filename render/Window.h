#pragma once

#include "render/PointerState.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace gyrix {

class Engine;
class TouchInput;

struct WindowOptions {
    std::string title = "Gyrix";
    int width = 1280; // pixels, > 0
    int height = 720; // pixels, > 0
    bool fullscreen = false;
    bool vsync = true;
    // Multisampled edges cost a software renderer more than all else it
    // draws, so by default only a GPU gets them; a screenshot may insist.
    enum class Smoothing { OnGpu, Always };
    Smoothing smoothing = Smoothing::OnGpu;
};

// The desktop platform layer: an SDL2 window with an OpenGL 3.3 core context
// current on this thread. Each frame, processEvents() hands the engine what
// happened: the drawable size as the screen's, the mouse (or a touch
// screen's finger, which SDL reports as the mouse) as the touch pointer,
// focus changes; present() shows the drawn frame.
class Window {
public:
    // Null, with the reason in `error`, when there is no display or it offers
    // no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // With `handInput` false (a recording plays, and only it drives the
    // game) the window's size, pointer and focus stay away from the engine;
    // a request to close is still taken.
    void processEvents(Engine& engine, bool handInput = true);
    // Told of each focus change the window hands the engine.
    void setFocusObserver(std::function<void(bool focused)> observer) {
        focusObserver_ = std::move(observer);
    }
    bool closeRequested() const { return closeRequested_; }
    void present(); // the first one also shows the window
    // Whether present() waits for the display's refresh.
    bool synced() const;

    glm::ivec2 drawableSize() const;
    const PointerState& pointer() const { return pointer_; }

private:
    Window() = default;
    // The window and its context with edges smoothed by that many samples (0: none).
    bool create(const WindowOptions& options, int samples, std::string& error);
    glm::vec2 toScreen(int x, int y) const; // window coordinates to screen pixels
    void setFocus(Engine& engine, bool focused);
    void release(TouchInput& touch, glm::vec2 at);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    bool closeRequested_ = false;
    bool shown_ = false;
    int samples_ = 0; // per pixel, of the window as made
    PointerState pointer_;
    std::function<void(bool)> focusObserver_;
    bool pressed_ = false; // the left button is down, whether the game has the press or not
};

} // namespace gyrix
