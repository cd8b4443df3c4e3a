#include "app/WindowLoop.h"

#include "app/AdOverlay.h"
#include "app/ConsentOverlay.h"
#include "app/ReviewOverlay.h"
#include "engine/core/Screen.h"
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

WindowLoop::WindowLoop(App& app, Window& window, Renderer& renderer)
    : app_(app), window_(window), renderer_(renderer) {
    // The consent form, when it is up, is over everything, the ads included;
    // the store's review sheet is over the ads.
    window_.setPressClaim([this](glm::vec2 at) {
        glm::ivec2 size = window_.drawableSize();
        return ConsentOverlay::press(app_.engine(), size, at) ||
               ReviewOverlay::press(app_.engine(), size, at) ||
               AdOverlay::press(app_.engine(), size, at);
    });
}

void WindowLoop::leaveRoomForBanners() {
    Engine& engine = app_.engine();
    Screen::of(engine).setBottomInset(
        AdOverlay::bottomBannerHeight(engine, window_.drawableSize()));
}

void WindowLoop::draw() {
    glm::ivec2 size = window_.drawableSize();
    std::vector<OverlayBox> boxes = AdOverlay::boxes(app_.engine(), size);
    for (OverlayBox& box : ReviewOverlay::boxes(app_.engine(), size))
        boxes.push_back(std::move(box));
    for (OverlayBox& box : ConsentOverlay::boxes(app_.engine(), size))
        boxes.push_back(std::move(box));
    renderer_.render(app_.engine(), size, window_.pointer(), boxes);
}

int WindowLoop::runScript(std::istream& in, std::ostream& err) {
    Engine& engine = app_.engine();
    // A script runs its frames itself; each is shown as the next one begins,
    // when the previous frame is complete and before anything of the next runs
    // but the delivery of input.
    int hook = engine.addStageHook(FrameStage::Input, [&] {
        window_.processEvents(engine);
        leaveRoomForBanners();
        if (window_.closeRequested()) engine.app().quit();
        draw();
        window_.present();
    });
    int code = app_.runScript(in, err);
    engine.removeStageHook(hook);
    return code;
}

void WindowLoop::play() {
    Engine& engine = app_.engine();
    auto last = SteadyClock::now();
    while (!window_.closeRequested() && !engine.app().quitRequested()) {
        window_.processEvents(engine);
        leaveRoomForBanners();
        auto start = SteadyClock::now();
        float seconds = std::chrono::duration<float>(start - last).count();
        last = start;
        engine.frame(std::min(seconds, maxFrameSeconds));
        draw();
        window_.present();
        if (!window_.synced()) std::this_thread::sleep_until(start + unsyncedFrame);
    }
}

bool WindowLoop::screenshot(const std::filesystem::path& file, std::string& error) {
    window_.processEvents(app_.engine());
    draw();
    glm::ivec2 size = window_.drawableSize();
    return writePng(file, size.x, size.y, renderer_.readPixels(size), error);
}

} // namespace gyrix
