#pragma once

#include "app/App.h"
#include "app/WindowLoop.h"

#include <memory>

namespace gyrix {

// The game in a browser page: the page calls for each frame (the browser's
// animation frames), so nothing here blocks. It also answers the page's own
// script: the game's state for tests, and the end of a recording to save.
class WebPage {
public:
    // Hands the started app and its window to the browser's frames; the page
    // keeps them until the app quits.
    static void play(std::unique_ptr<App> app, std::unique_ptr<Window> window,
                     std::unique_ptr<Renderer> renderer);

    // Has the page told of every commit of the settings store, so it copies
    // the data folder to the browser's lasting storage.
    static void keepData(App& app);

    // The page's one game, while it plays; null before and after.
    static WebPage* current();
    App& app() { return *app_; }

private:
    WebPage(std::unique_ptr<App> app, std::unique_ptr<Window> window,
            std::unique_ptr<Renderer> renderer);
    static void frame(void* page);

    std::unique_ptr<App> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    WindowLoop loop_;
};

} // namespace gyrix
