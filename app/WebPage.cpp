#include "app/WebPage.h"

#include "engine/store/SqliteSettingsStore.h"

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
        store->setSavedObserver([] { EM_ASM({ if (Module.gyrixDataSaved) Module.gyrixDataSaved(); }); });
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
    EM_ASM({ if (Module.gyrixQuit) Module.gyrixQuit(); });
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

// Ends the recording the page asked for (?record=1) so it can be saved: its
// last checkpoint is written. Empty on success, else the reason.
EMSCRIPTEN_KEEPALIVE const char* gyrix_finish_recording() {
    static std::string text;
    gyrix::WebPage* page = gyrix::WebPage::current();
    text = page ? page->app().finishRecording() : "no game plays";
    return text.c_str();
}
}
