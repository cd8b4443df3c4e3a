#include "render/Window.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/TouchInput.h"
#include "render/Gl.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gyrix {

namespace {

std::string sdlError(const std::string& what) {
    return what + " (SDL: " + SDL_GetError() + ")";
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    const char* noDisplay = "no display to open a window on";
    // Said before SDL goes probing, which has the display libraries print
    // complaints of their own.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        error = std::string(noDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlError(noDisplay);
        return nullptr;
    }
    // Without a display SDL falls back to drawing where no one sees it; that
    // is only wanted when asked for by name (SDL_VIDEODRIVER=offscreen).
    std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = std::string(noDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window);
    // Smoothed edges where the display offers them; plain ones where not.
    int samples = 4;
#ifdef __EMSCRIPTEN__
    // A canvas keeps the first context made on it, so the browser's driver
    // (which WebGL names only as the browser) is asked on a canvas of its own.
    if (options.smoothing == WindowOptions::Smoothing::OnGpu && EM_ASM_INT({
            var gl = document.createElement("canvas").getContext("webgl2");
            var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
            var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
            return name.indexOf("SwiftShader") >= 0 || name.indexOf("llvmpipe") >= 0 ? 1 : 0;
        }))
        samples = 0;
#endif
    if (!w->create(options, samples, error) && !w->create(options, 0, error)) return nullptr;
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    bool software = renderer.find("llvmpipe") != std::string::npos ||
                    renderer.find("softpipe") != std::string::npos ||
                    renderer.find("Software") != std::string::npos;
    if (software && options.smoothing == WindowOptions::Smoothing::OnGpu && w->samples_ > 0 &&
        !w->create(options, 0, error))
        return nullptr;
    // Adaptive sync first, then plain vsync; without either, frames run free.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

bool Window::create(const WindowOptions& options, int samples, std::string& error) {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2: OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    // Hidden until the first frame is drawn: nothing blank flashes up, nor
    // the window made only to learn what the driver is.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        error = sdlError("cannot open a window");
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = sdlError("the display offers no OpenGL 3.3 core context");
        return false;
    }
    samples_ = samples;
    return true;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The display connection stays open until the process ends: closing it
    // unloads the OpenGL driver, and what the driver still holds would then
    // read as leaks that no one can name.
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

void Window::setFocus(Engine& engine, bool focused) {
    engine.setFocus(focused);
    if (focusObserver_) focusObserver_(focused);
}

void Window::release(TouchInput& touch, glm::vec2 at) {
    pressed_ = false;
    pointer_.held = false;
    pointer_.position = at;
    touch.pointerUp(at);
}

void Window::processEvents(Engine& engine, bool handInput) {
    TouchInput& touch = TouchInput::of(engine);
    SDL_Event e;
    // Resizing, fullscreen and moving between monitors all come down to this.
    glm::ivec2 size = drawableSize();
    if (handInput) Screen::of(engine).setSize(size.x, size.y);
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (!handInput) continue;
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                setFocus(engine, true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A press the window will not see the end of ends here.
                if (pressed_) release(touch, pointer_.position);
                setFocus(engine, false);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                glm::vec2 at = toScreen(e.button.x, e.button.y);
                pressed_ = true;
                // A press an ad or form takes is not drawn as the game's.
                pointer_ = {touch.pointerDown(at), at, at};
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_.position = toScreen(e.motion.x, e.motion.y);
            if (pressed_) touch.pointerMove(pointer_.position);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pressed_)
                release(touch, toScreen(e.button.x, e.button.y));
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
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
    }
}

} // namespace gyrix
