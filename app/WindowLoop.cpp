#include "app/WindowLoop.h"

#include "app/AdOverlay.h"
#include "app/ConsentOverlay.h"
#include "app/ReviewOverlay.h"
#include "engine/core/Screen.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/TouchInput.h"
#include "render/Gl.h"
#include "render/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace gyrix {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Without vsync a frame is held to this, so the loop does not spin the CPU.
constexpr std::chrono::duration<double> unsyncedFrame(1.0 / 60.0);

} // namespace

void claimOverlayPresses(Engine& engine) {
    // The consent form, when it is up, is over everything, the ads included;
    // the store's review sheet is over the ads.
    TouchInput::of(engine).setPressClaim([&engine](glm::vec2 at) {
        glm::ivec2 size(Screen::of(engine).width(), Screen::of(engine).height());
        return ConsentOverlay::press(engine, size, at) || ReviewOverlay::press(engine, size, at) ||
               AdOverlay::press(engine, size, at);
    });
}

WindowLoop::WindowLoop(App& app, Window& window, Renderer& renderer)
    : app_(app), window_(window), renderer_(renderer) {
    window_.setFocusObserver([this](bool focused) { app_.noteFocus(focused); });
}

void WindowLoop::takeInput() {
    Engine& engine = app_.engine();
    window_.processEvents(engine, !watching_);
    // A replay sets the room for banners as it was.
    if (!watching_) leaveRoomForBanners();
    if (window_.closeRequested()) engine.app().quit();
    app_.followSystemClock();
}

void WindowLoop::leaveRoomForBanners() {
    Engine& engine = app_.engine();
    AdOverlay::BannerRoom room = AdOverlay::bannerRoom(engine, window_.drawableSize());
    Screen::of(engine).setBottomInset(room.bottom);
    Screen::of(engine).setTopInset(room.top);
}

void WindowLoop::prepare() {
    glm::ivec2 size = window_.drawableSize();
    std::vector<OverlayBox> boxes = AdOverlay::boxes(app_.engine(), size);
    for (OverlayBox& box : ReviewOverlay::boxes(app_.engine(), size))
        boxes.push_back(std::move(box));
    for (OverlayBox& box : ConsentOverlay::boxes(app_.engine(), size))
        boxes.push_back(std::move(box));
    renderer_.prepare(app_.engine(), size, window_.pointer(), boxes);
}

void WindowLoop::show() {
    hand();
    presentHanded();
}

void WindowLoop::hand() {
    prepare();
    presentHanded();
    renderer_.draw();
    glFlush();
    handed_ = true;
}

void WindowLoop::presentHanded() {
    if (!handed_) return;
    window_.present();
    handed_ = false;
}

int WindowLoop::runScript(std::istream& in, std::ostream& err) {
    Engine& engine = app_.engine();
    // A script runs its frames itself; each is shown as the next one begins,
    // when the previous frame is complete, with the input taken before it.
    // Its frames run back to back, so each is handed to the driver, which
    // fills it while the engine works out the next, and presented when that
    // one is ready to draw. A replay is watched at the pace it was played,
    // each frame shown as soon as it is drawn.
    auto due = SteadyClock::now();
    app_.script().setFrameRunner([&](float seconds) {
        takeInput();
        if (!watching_) {
            hand();
        } else {
            show();
            std::this_thread::sleep_until(due);
            due = std::max(due, SteadyClock::now() - std::chrono::milliseconds(100)) +
                  std::chrono::duration_cast<SteadyClock::duration>(
                      std::chrono::duration<double>(seconds));
        }
        engine.frame(seconds);
    });
    watching_ = app_.replays();
    int code = app_.runScript(in, err);
    presentHanded();
    watching_ = false;
    app_.script().setFrameRunner(nullptr);
    return code;
}

void WindowLoop::play() {
    lastPlayFrame_ = SteadyClock::now();
    for (;;) {
        auto start = SteadyClock::now();
        if (!playFrame()) break;
        if (!window_.synced()) std::this_thread::sleep_until(start + unsyncedFrame);
    }
    finishPlay();
}

bool WindowLoop::playFrame() {
    Engine& engine = app_.engine();
    if (window_.closeRequested() || engine.app().quitRequested()) return false;
    takeInput();
    auto start = SteadyClock::now();
    float seconds = std::chrono::duration<float>(start - lastPlayFrame_).count();
    lastPlayFrame_ = start;
    engine.frame(std::min(seconds, maxFrameSeconds));
    show();
    return true;
}

void WindowLoop::finishPlay() {
    Engine& engine = app_.engine();
    TouchInput& touch = TouchInput::of(engine);
    for (int i = 0; i < 2 && touch.eventsPending(); ++i)
        engine.frame(ControlScript::kFrameSeconds);
}

bool WindowLoop::screenshot(const std::filesystem::path& file, std::string& error) {
    window_.processEvents(app_.engine());
    prepare();
    renderer_.draw();
    glm::ivec2 size = window_.drawableSize();
    return writePng(file, size.x, size.y, renderer_.readPixels(size), error);
}

} // namespace gyrix
