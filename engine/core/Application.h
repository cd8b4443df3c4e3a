#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gyrix {

enum class ScreenOrientation { Portrait, Landscape, AutoRotation };

// What the app asks of the platform: quitting, its identity, opening links,
// reachability, orientation and the screen sleep timeout.
class Application {
public:
    explicit Application(bool headless) : headless_(headless) {}

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Stops the run because it cannot go on (a scene that cannot be built,
    // say): the app quits and exits non-zero with the first reason given.
    void fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
        quit();
    }
    const std::string& failure() const { return failure_; }

    std::string productName = "Gyrix";
    std::string packageIdentifier = "com.gyrix.game";
    std::string platformName = "Linux";

    // Opens a link in the desktop's browser (xdg-open with an argument vector,
    // never a shell). Headless runs only record it. False if it could not start.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Reachable when some non-loopback interface is up with an address, unless
    // overridden (device profiles and tests do).
    bool isReachable() const;
    void setReachabilityOverride(std::optional<bool> reachable) { reachable_ = reachable; }

    // Where the settings store, recorded service traffic and caches live.
    std::filesystem::path dataDir;

    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = -1; // seconds; -1 means the screen never sleeps

private:
    bool headless_;
    bool quitRequested_ = false;
    std::string failure_;
    std::optional<bool> reachable_;
    std::vector<std::string> openedUrls_;
};

} // namespace gyrix
