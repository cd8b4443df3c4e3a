#include "app/WebPage.h"

#include "app/AdOverlay.h"
#include "app/ConsentOverlay.h"
#include "app/ReviewOverlay.h"
#include "engine/core/Screen.h"
#include "engine/store/SqliteSettingsStore.h"
#include "engine/ui/TouchInput.h"

#include <emscripten.h>
#include <iostream>
#include <string>

namespace gyrix {

namespace {

std::unique_ptr<WebPage>& thePage() {
    static std::unique_ptr<WebPage> page;
    return page;
}

} // namespace

WebPage::WebPage(std::unique_ptr<App> app, std::unique_ptr<Window> window,
                 std::unique_ptr<Renderer> renderer)
    : app_(std::move(app)), window_(std::move(window)), renderer_(std::move(renderer)),
      loop_(*app_, *window_, *renderer_) {}

void WebPage::play(std::unique_ptr<App> app, std::unique_ptr<Window> window,
                   std::unique_ptr<Renderer> renderer) {
    thePage().reset(new WebPage(std::move(app), std::move(window), std::move(renderer)));
    // 0: at the browser's animation frames; false: play() returns at once.
    emscripten_set_main_loop_arg(&WebPage::frame, thePage().get(), 0, false);
}

void WebPage::keepData(App& app) {
    if (auto* store = dynamic_cast<SqliteSettingsStore*>(&app.engine().store()))
        store->setSavedObserver([] {
            EM_ASM({
                if (Module.gyrixDataSaved) Module.gyrixDataSaved();
            });
        });
}

WebPage* WebPage::current() {
    return thePage().get();
}

void WebPage::frame(void* page) {
    WebPage& self = *static_cast<WebPage*>(page);
    if (self.loop_.playFrame()) return;
    // The app quit (an update installed, say): the last frames, the end of a
    // recording, and the page is told.
    self.loop_.finishPlay();
    std::string failure = self.app_->finishRecording();
    if (failure.empty()) failure = self.app_->engine().app().failure();
    if (!failure.empty()) std::cerr << "gyrix: " << failure << '\n';
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.gyrixQuit) Module.gyrixQuit();
    });
    thePage().reset();
}

} // namespace gyrix

// Called by the page's script.
extern "C" {

// The game's state as one JSON text, as the control script's `state` prints
// it; empty when no game plays. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gyrix_state() {
    static std::string text;
    gyrix::WebPage* page = gyrix::WebPage::current();
    text = page ? page->app().script().state().dump() : "";
    return text.c_str();
}

// Where a press on NAME (as the control script names objects) lands:
// {"x", "y"} in screen pixels from the bottom-left, with the screen's size
// ("screen"), or {"error"}. For tests, which press there with the mouse.
EMSCRIPTEN_KEEPALIVE const char* gyrix_locate(const char* name) {
    static std::string text;
    gyrix::WebPage* page = gyrix::WebPage::current();
    if (!page) return "{\"error\":\"no game plays\"}";
    gyrix::Engine& engine = page->app().engine();
    std::string error;
    auto at = gyrix::TouchInput::of(engine).pointOf(name, error);
    gyrix::Screen& screen = gyrix::Screen::of(engine);
    nlohmann::json out = {{"screen", {screen.width(), screen.height()}}};
    if (at) {
        out["x"] = at->x;
        out["y"] = at->y;
    } else {
        out["error"] = error;
    }
    text = out.dump();
    return text.c_str();
}

// What the window draws over the game (ads, the consent form, the review
// sheet), as boxes in screen pixels from the bottom-left with their texts.
EMSCRIPTEN_KEEPALIVE const char* gyrix_overlay() {
    static std::string text;
    gyrix::WebPage* page = gyrix::WebPage::current();
    if (!page) return "[]";
    gyrix::Engine& engine = page->app().engine();
    glm::ivec2 size(gyrix::Screen::of(engine).width(), gyrix::Screen::of(engine).height());
    nlohmann::json out = nlohmann::json::array();
    for (auto boxes :
         {gyrix::AdOverlay::boxes(engine, size), gyrix::ReviewOverlay::boxes(engine, size),
          gyrix::ConsentOverlay::boxes(engine, size)})
        for (const gyrix::OverlayBox& box : boxes)
            out.push_back({{"min", {box.min.x, box.min.y}},
                           {"max", {box.max.x, box.max.y}},
                           {"text", box.text}});
    text = out.dump();
    return text.c_str();
}

// Ends the recording the page asked for (?record=1) so it can be saved: its
// last checkpoint is written. Empty on success, else the reason.
EMSCRIPTEN_KEEPALIVE const char* gyrix_finish_recording() {
    static std::string text;
    gyrix::WebPage* page = gyrix::WebPage::current();
    text = page ? page->app().finishRecording() : "no game plays";
    return text.c_str();
}
}
