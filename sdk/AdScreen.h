#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// When a rewarded format reports its reward, against its close.
enum class RewardOrder {
    BeforeClose,       // at the end of the video, while it is still on screen
    AfterClose,        // in the same delivery as the close, right after it
    AfterCloseHandled, // a frame after the close, once the app has handled it
    AfterNextShow,     // only once the next full-screen ad is on screen (a late report)
};
// When a full-screen ad reports its paid impression, against its close.
enum class PaidOrder { BeforeClose, AfterClose };

// What a network raises during one show of a full-screen ad. Each is called
// in the frame's service-event stage; an empty one is skipped.
struct ShowEvents {
    std::function<void()> opened; // on screen (and its impression)
    std::function<void()> paid;
    std::function<void()> clicked;
    std::function<void()> rewarded; // rewarded formats only
    std::function<void()> closed;
};

struct ShowRequest {
    std::string network; // "admob" or "max"
    std::string format;  // "interstitial", "rewarded", "rewardedInterstitial", "appOpen"
    std::string unit;
    bool rewarded = false;
    RewardOrder rewardOrder = RewardOrder::BeforeClose;
    PaidOrder paidOrder = PaidOrder::BeforeClose;
};

// The full-screen ad on screen, as a window draws it.
struct ScreenAd {
    std::string network, format, unit;
    bool rewarded = false;
    double shownAt = 0; // real seconds since the engine started
    double length = 0;  // seconds until the end of the video
    bool ended = false; // the end was reached (a rewarded ad has earned its reward)
};

// A banner or medium rectangle on screen. Sizes are density-independent
// pixels; the anchor is one of top, bottom, topLeft, topRight, bottomLeft,
// bottomRight, center, topCenter, bottomCenter, centerLeft, centerRight.
struct ScreenBanner {
    std::string network, format, unit; // format "banner" or "mrec"
    int width = 320, height = 50;
    std::string anchor;
    float background[4] = {0, 0, 0, 0}; // RGBA 0..1; alpha 0: the network's own
};

// The ads on the device's screen and the person looking at them. The ad
// networks' stand-ins put their shows and banners here; the device profile's
// "viewer" (headless runs), a control script (`ad watch|close|click`) or the
// person at the window act on them. One per run: engine.context<AdScreen>().
class AdScreen {
public:
    explicit AdScreen(Engine& engine);
    ~AdScreen();

    // Puts a full-screen ad on screen now; its events follow through the
    // service queue. False (and nothing shown) while another one is on screen.
    bool play(ShowRequest request, ShowEvents events);
    const ScreenAd* fullScreen() const;

    // The viewer's actions on the full-screen ad; each returns an error text,
    // empty when it was done. watch: to the end of the video, then closed.
    std::string watch();
    std::string close();
    // A click on the full-screen ad (`what` empty or "ad"), or on the first
    // banner of the format "banner" or "mrec".
    std::string click(std::string_view what = "");

    // Banners, by the network's object that shows them: put on screen (again:
    // replaced) and removed. `onClick` runs in the service-event stage.
    void showBanner(const void* owner, ScreenBanner banner, std::function<void()> onClick);
    void removeBanner(const void* owner);
    std::vector<ScreenBanner> banners() const;
    // What is on screen, for a script's printed state:
    // {"fullScreen": {network, format, unit} or null, "banners": [{network, format, unit, anchor}]}
    nlohmann::json state() const;

    // Density-independent pixels per screen pixel (a phone of 360 dp across).
    float dpPerPixel() const;
    // Where a banner sits on a screen of `width` x `height` pixels: pixels
    // from the bottom-left corner, y up.
    struct Place {
        float left, bottom, right, top;
    };
    Place place(const ScreenBanner& banner, float width, float height) const;

    // Whether a click takes the player out of the app and back; returns to the
    // app after the profile's viewer.awaySeconds, then runs `back`.
    void leaveAppForClick(std::function<void()> back);

private:
    struct Show;
    struct Banner {
        const void* owner;
        ScreenBanner banner;
        std::function<void()> onClick;
    };
    void endVideo(const std::shared_ptr<Show>& show);
    void finish(const std::shared_ptr<Show>& show);
    // The profile's viewer: how long, and whether, they do a thing.
    double viewerSeconds(const char* member) const;
    bool viewerDoes(const char* member) const;

    Engine& engine_;
    std::shared_ptr<Show> current_;
    std::vector<std::function<void()>> lateRewards_; // reported once the next ad is on screen
    std::vector<Banner> banners_;
};

} // namespace gyrix
