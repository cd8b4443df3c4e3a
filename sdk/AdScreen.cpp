/*
 * Runs one full-screen ad at a time, from play() through endVideo() to finish(), and keeps the
 * banners beside it. The steps are posted to the service queue, and the queued callbacks share the
 * ad's Show, so they still work once current_ has let it go. Its closed and ended flags make a
 * step that comes late or twice do nothing. The profile's viewer, watch(), close() and click()
 * feed the same steps.
 */
#include "sdk/AdScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

#include <algorithm>
#include <utility>

namespace gyrix {

namespace {

// Calling an empty std::function throws, so events left unset are skipped here.
void run(const std::function<void()>& event) {
    if (event) event();
}

} // namespace

double AdScreen::viewerSeconds(const char* member) const {
    return DeviceProfile::of(engine_).at(std::string("viewer.") + member).get<double>();
}
bool AdScreen::viewerDoes(const char* member) const {
    return DeviceProfile::of(engine_).at(std::string("viewer.") + member).get<bool>();
}

struct AdScreen::Show {
    ScreenAd ad;
    ShowRequest request;
    ShowEvents events;
    bool closed = false;
};

AdScreen::AdScreen(Engine& engine) : engine_(engine) {}
AdScreen::~AdScreen() = default;

bool AdScreen::play(ShowRequest request, ShowEvents events) {
    if (current_) return false;
    auto show = std::make_shared<Show>();
    // The strings are copied, not moved, because the whole request moves into the Show further
    // down.
    show->ad = {request.network,
                request.format,
                request.unit,
                request.rewarded,
                engine_.time().realtimeSinceStartup(),
                viewerSeconds("watchSeconds"),
                false};
    show->request = std::move(request);
    show->events = std::move(events);
    current_ = show;

    ServiceQueue& queue = ServiceQueue::of(engine_);
    queue.post(0, [show] {
        run(show->events.opened);
        if (show->request.paidOrder == PaidOrder::BeforeClose) run(show->events.paid);
    });
    // Rewards held back by earlier ads are posted after this ad's opened event. The exchange
    // empties the list, so a reward is handed over once.
    if (!lateRewards_.empty())
        queue.post(0, [late = std::exchange(lateRewards_, {})] {
            for (const auto& reward : late)
                run(reward);
        });
    // This timer is not cancelled when the ad closes early; endVideo() then sees closed and
    // returns.
    queue.post(float(show->ad.length), [this, show] { endVideo(show); });

    // The profile's viewer acts in headless runs; at a window the person does.
    if (DeviceProfile::of(engine_).viewerActs()) {
        if (viewerDoes("clicks"))
            queue.post(float(viewerSeconds("clickSeconds")), [this, show] {
                if (show->closed) return;
                run(show->events.clicked);
                leaveAppForClick(nullptr);
            });
        // With closeSeconds 5 and a video of 30 seconds, finish() runs before the end is reached,
        // so no reward is earned.
        if (!viewerDoes("watchesToEnd"))
            queue.post(float(viewerSeconds("closeSeconds")), [this, show] { finish(show); });
    }
    return true;
}

const ScreenAd* AdScreen::fullScreen() const {
    return current_ ? &current_->ad : nullptr;
}

// Reached from the timer in play() and from watch(); the first call sets ended and the second
// returns, so a BeforeClose reward is not given twice.
void AdScreen::endVideo(const std::shared_ptr<Show>& show) {
    if (show->closed || show->ad.ended) return;
    show->ad.ended = true;
    if (show->ad.rewarded && show->request.rewardOrder == RewardOrder::BeforeClose)
        run(show->events.rewarded);
    if (DeviceProfile::of(engine_).viewerActs() && viewerDoes("watchesToEnd")) finish(show);
}

void AdScreen::finish(const std::shared_ptr<Show>& show) {
    if (show->closed) return;
    show->closed = true;
    // watch() and close() clear current_ before this runs, and a newer ad may have taken its
    // place, which must stay. Clearing it ahead of the closed event lets that handler call play()
    // for the next ad.
    if (current_ == show) current_.reset();
    run(show->events.closed);
    if (show->request.paidOrder == PaidOrder::AfterClose) run(show->events.paid);
    // An ad closed before its video ended earns nothing, whatever its reward order.
    if (!show->ad.rewarded || !show->ad.ended) return;
    if (show->request.rewardOrder == RewardOrder::AfterClose) run(show->events.rewarded);
    // A later delivery pass: the app has handled the close by then.
    if (show->request.rewardOrder == RewardOrder::AfterCloseHandled)
        ServiceQueue::of(engine_).post(0, [show] { run(show->events.rewarded); });
    if (show->request.rewardOrder == RewardOrder::AfterNextShow)
        lateRewards_.push_back(show->events.rewarded);
}

std::string AdScreen::watch() {
    if (!current_) return "no full-screen ad on screen";
    std::shared_ptr<Show> show = current_;
    current_.reset(); // gone from the screen now; its events follow in the next frame
    // When the profile's viewer watches to the end, endVideo() already finishes the show, and the
    // finish() after it returns at once.
    ServiceQueue::of(engine_).post(0, [this, show] {
        endVideo(show);
        finish(show);
    });
    return "";
}

std::string AdScreen::close() {
    if (!current_) return "no full-screen ad on screen";
    std::shared_ptr<Show> show = current_;
    current_.reset();
    // ended is left as it is: closing after the video's end still brings the reward, closing
    // before it does not.
    ServiceQueue::of(engine_).post(0, [this, show] { finish(show); });
    return "";
}

std::string AdScreen::click(std::string_view what) {
    if (what.empty() || what == "ad") {
        if (!current_) return "no full-screen ad on screen";
        // The Show is captured now, so the click stays with this ad even if another replaces it,
        // and is dropped if the ad closes first.
        ServiceQueue::of(engine_).post(0, [this, show = current_] {
            if (show->closed) return;
            run(show->events.clicked);
            leaveAppForClick(nullptr);
        });
        return "";
    }
    if (what != "banner" && what != "mrec")
        return "'" + std::string(what) + "' is not ad, banner or mrec";
    // The earliest shown banner of the format takes the click. Its callback is copied, so it still
    // runs if the banner is removed before delivery.
    for (const Banner& b : banners_)
        if (b.banner.format == what) {
            ServiceQueue::of(engine_).post(0, [onClick = b.onClick] { run(onClick); });
            return "";
        }
    return "no " + std::string(what) + " on screen";
}

void AdScreen::showBanner(const void* owner, ScreenBanner banner, std::function<void()> onClick) {
    // Keeps at most one banner per owner. A replaced banner moves to the back of the list, which
    // decides whom click() finds first.
    removeBanner(owner);
    banners_.push_back({owner, std::move(banner), std::move(onClick)});
}

void AdScreen::removeBanner(const void* owner) {
    std::erase_if(banners_, [owner](const Banner& b) { return b.owner == owner; });
}

float AdScreen::dpPerPixel() const {
    return 360.0f / (float(Screen::headlessWidth) * Screen::of(engine_).pixelScale());
}

// Starts centred, then the anchor overrides an axis; "topCenter" changes y alone. At a third of a
// dp per pixel on 1080 x 1920, a 320 x 50 banner measures 960 x 150, and "topRight" puts it at
// left 120, bottom 1770, right 1080, top 1920.
AdScreen::Place AdScreen::place(const ScreenBanner& banner, float width, float height) const {
    const float w = float(banner.width) / dpPerPixel(), h = float(banner.height) / dpPerPixel();
    float x = (width - w) / 2, y = (height - h) / 2;
    if (banner.anchor.find("Left") != std::string::npos) x = 0;
    if (banner.anchor.find("Right") != std::string::npos) x = width - w;
    if (banner.anchor.starts_with("top")) y = height - h;
    if (banner.anchor.starts_with("bottom")) y = 0;
    return {x, y, x + w, y + h};
}

std::vector<ScreenBanner> AdScreen::banners() const {
    std::vector<ScreenBanner> out;
    for (const Banner& b : banners_)
        out.push_back(b.banner);
    return out;
}

nlohmann::json AdScreen::state() const {
    nlohmann::json out = {{"fullScreen", nullptr}, {"banners", nlohmann::json::array()}};
    if (current_)
        out["fullScreen"] = {{"network", current_->ad.network},
                             {"format", current_->ad.format},
                             {"unit", current_->ad.unit}};
    for (const Banner& b : banners_)
        out["banners"].push_back({{"network", b.banner.network},
                                  {"format", b.banner.format},
                                  {"unit", b.banner.unit},
                                  {"anchor", b.banner.anchor}});
    return out;
}

// If the viewer stays in the app, `back` runs before this returns. Otherwise focus is lost at once
// and `back` waits for the return; it may be empty in both cases.
void AdScreen::leaveAppForClick(std::function<void()> back) {
    if (!viewerDoes("clickLeavesApp")) {
        run(back);
        return;
    }
    engine_.setFocus(false);
    ServiceQueue::of(engine_).post(float(viewerSeconds("awaySeconds")), [this, back] {
        engine_.setFocus(true);
        // After the app has seen its focus come back, as on a device.
        if (back) ServiceQueue::of(engine_).post(0, back);
    });
}

} // namespace gyrix
