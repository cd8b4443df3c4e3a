#include "render/Window.h"

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/TouchInput.h"

#include <SDL.h>

namespace gyrix {

namespace {

std::string sdlError(const std::string& what) {
    return what + " (SDL: " + SDL_GetError() + ")";
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlError("no display to open a window on");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Smoothed edges where the display offers them; plain ones where not.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (w->window_) break;
    }
    if (!w->window_) {
        error = sdlError("cannot open a window");
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = sdlError("the display offers no OpenGL 3.3 core context");
        return nullptr;
    }
    // Adaptive sync first, then plain vsync; without either, frames run free.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::vec2 Window::toScreen(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::vec2 drawable = drawableSize();
    glm::vec2 scale = drawable / glm::max(glm::vec2(float(ww), float(wh)), glm::vec2(1));
    // SDL counts from the top; the screen counts from the bottom.
    return {(float(x) + 0.5f) * scale.x, drawable.y - (float(y) + 0.5f) * scale.y};
}

void Window::processEvents(Engine& engine) {
    TouchInput& touch = TouchInput::of(engine);
    SDL_Event e;
    // Resizing, fullscreen and moving between monitors all come down to this.
    glm::ivec2 size = drawableSize();
    Screen::of(engine).setSize(size.x, size.y);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine.setFocus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A press the window will not see the end of ends here.
                if (pointer_.held) {
                    pointer_.held = false;
                    touch.pointerUp(pointer_.position);
                }
                engine.setFocus(false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pointer_.held) {
                pointer_ = {true, toScreen(e.button.x, e.button.y),
                            toScreen(e.button.x, e.button.y)};
                touch.pointerDown(pointer_.position);
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_.position = toScreen(e.motion.x, e.motion.y);
            if (pointer_.held) touch.pointerMove(pointer_.position);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pointer_.held) {
                pointer_.held = false;
                pointer_.position = toScreen(e.button.x, e.button.y);
                touch.pointerUp(pointer_.position);
            }
            break;
        default:
            break;
        }
    }
}

bool Window::synced() const {
    return SDL_GL_GetSwapInterval() != 0;
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

} // namespace gyrix
