#include "app/AdOverlay.h"

#include "ads/AdmobBanners.h"
#include "ads/MaxBanners.h"
#include "engine/core/Engine.h"
#include "game/GameManager.h"
#include "hub/Quorvex.h"
#include "sdk/AdScreen.h"
#include "sdk/AdmobStandIn.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace gyrix {

namespace {

struct Rect {
    glm::vec2 min{0.0f}, max{0.0f};
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

struct BannerPlace {
    Rect rect;
    ScreenBanner banner;
};

// Where everything goes on a screen of `viewport` pixels.
struct Layout {
    // A copy, like the banners below, so the layout does not depend on AdScreen's own objects
    // after it is built.
    std::optional<ScreenAd> ad;
    Rect screen, card, close;
    bool closeShown = false;
    double elapsed = 0;
    std::vector<BannerPlace> banners;
};

Layout layOut(Engine& engine, glm::ivec2 viewport) {
    AdScreen& screen = engine.context<AdScreen>();
    glm::vec2 size(viewport);
    Layout out;
    out.screen = {{0, 0}, size};
    for (const ScreenBanner& b : screen.banners()) {
        AdScreen::Place at = screen.place(b, size.x, size.y);
        out.banners.push_back({{{at.left, at.bottom}, {at.right, at.top}}, b});
    }
    if (const ScreenAd* ad = screen.fullScreen()) {
        out.ad = *ad;
        out.elapsed = engine.time().realtimeSinceStartup() - ad->shownAt;
        float margin = std::min(size.x, size.y) * 0.08f;
        out.card = {{margin, size.y * 0.25f}, {size.x - margin, size.y * 0.75f}};
        float side = std::min(size.x, size.y) * 0.1f;
        out.close = {{size.x - side * 1.3f, size.y - side * 1.3f},
                     {size.x - side * 0.3f, size.y - side * 0.3f}};
        out.closeShown = out.elapsed >= AdOverlay::closeControlSeconds;
    }
    return out;
}

std::string placeholderOf(Engine& engine, const std::string& format) {
    Quorvex* hub = Quorvex::Instance(engine);
    if (!hub) return "default";
    if (format == "interstitial") return hub->Placeholder_Inter;
    if (format == "rewarded") return hub->Placeholder_RV;
    if (format == "rewardedInterstitial") return hub->Placeholder_RVInter;
    if (format == "appOpen") return hub->Placeholder_OpenAd;
    if (format == "mrec") return hub->Placeholder_BigBanner;
    return hub->Placeholder_Banner;
}

// Whether the simple banner goes along the top edge, as the hub's banner
// network was last told.
bool bannerAtTop(Engine& engine, const Quorvex& hub) {
    if (hub.isBannerAdmob) {
        AdmobBanners* admob = AdmobBanners::Instance(engine);
        if (!admob) return false;
        AdmobAdPosition at = admob->CurrentSimpleBannerPosition;
        return at == AdmobAdPosition::Top || at == AdmobAdPosition::TopLeft ||
               at == AdmobAdPosition::TopRight;
    }
    MaxBanners* max = MaxBanners::Instance(engine);
    if (!max) return false;
    MaxBannerPosition at = max->CurrentSimpleBannerPosition;
    return at == MaxBannerPosition::TopLeft || at == MaxBannerPosition::TopCenter ||
           at == MaxBannerPosition::TopRight;
}

int seconds(double s) {
    // Rounds up so a countdown reads 1 until the time is really over: 0.2 gives 1, and -1.5 is
    // held at 0.
    return std::max(0, int(std::ceil(s)));
}

} // namespace

std::vector<OverlayBox> AdOverlay::boxes(Engine& engine, glm::ivec2 viewport) {
    Layout layout = layOut(engine, viewport);
    std::vector<OverlayBox> out;
    int text = std::max(12, int(std::min(viewport.x, viewport.y) * 0.04f));
    for (const BannerPlace& place : layout.banners) {
        const ScreenBanner& b = place.banner;
        glm::vec4 fill = b.background[3] > 0
                             ? glm::vec4(b.background[0], b.background[1], b.background[2], 1)
                             : glm::vec4(0.92f, 0.92f, 0.95f, 1);
        glm::vec4 ink =
            fill.r + fill.g + fill.b > 1.5f ? glm::vec4(0.1f, 0.1f, 0.2f, 1) : glm::vec4(1);
        float height = place.rect.max.y - place.rect.min.y;
        out.push_back(
            {place.rect.min, place.rect.max, fill,
             "Test Ad  " + b.network + " " + b.format + "  " + placeholderOf(engine, b.format),
             std::max(10, std::min(text, int(height * 0.35f))), ink});
    }
    if (!layout.ad) return out;
    const ScreenAd& ad = *layout.ad;
    out.push_back({layout.screen.min, layout.screen.max, {0.06f, 0.07f, 0.12f, 0.97f}, "", 0, {}});
    std::string lines =
        "Test Ad\n" + ad.network + " " + ad.format + "\n" + placeholderOf(engine, ad.format) + "\n";
    double left = ad.length - layout.elapsed;
    if (ad.rewarded)
        lines += ad.ended ? "Reward earned" : "reward in " + std::to_string(seconds(left)) + " s";
    else
        lines += ad.ended ? "Ad ended" : "ends in " + std::to_string(seconds(left)) + " s";
    out.push_back(
        {layout.card.min, layout.card.max, {0.2f, 0.45f, 0.85f, 1}, lines, text, {1, 1, 1, 1}});
    if (layout.closeShown)
        out.push_back({layout.close.min,
                       layout.close.max,
                       {0.9f, 0.9f, 0.9f, 1},
                       "X",
                       text,
                       {0.1f, 0.1f, 0.1f, 1}});
    else
        out.push_back({layout.close.min,
                       layout.close.max,
                       {0.3f, 0.3f, 0.35f, 1},
                       std::to_string(seconds(closeControlSeconds - layout.elapsed)),
                       text,
                       {1, 1, 1, 1}});
    return out;
}

AdOverlay::BannerRoom AdOverlay::bannerRoom(Engine& engine, glm::ivec2 viewport) {
    // A banner is drawn on whole pixels (its edges rounded to the nearest),
    // so its room is the rows it covers: neither a row of the world between
    // it and the interface nor a row of the interface under it.
    const float height = float(viewport.y);
    float bottom = 0.0f, top = 0.0f;
    for (const BannerPlace& place : layOut(engine, viewport).banners) {
        if (place.rect.min.y <= 0.5f) bottom = std::max(bottom, std::round(place.rect.max.y));
        if (place.rect.max.y >= height - 0.5f)
            top = std::max(top, height - std::round(place.rect.min.y));
    }
    // The game scene asks for its banner as it starts, and the banner comes a
    // few seconds later: until one is on screen its room is kept, along the
    // edge the hub shows it at, so the interface does not move under a press
    // when it arrives.
    Quorvex* hub = Quorvex::Instance(engine);
    if (bottom == 0.0f && top == 0.0f && GameManager::instance.get(engine) && hub &&
        hub->EnableBannerOnInit && !hub->bannerHideCallSent) {
        float dp = hub->isBannerAdaptive
                       ? float(engine.context<AdmobStandIn>().adaptiveSize().height)
                       : 50.0f;
        float pixels = dp / engine.context<AdScreen>().dpPerPixel();
        // Until the ads are initialised the game scene's own call is still to
        // come, and it places the banner at the bottom.
        if (hub->AdsSDKInitialized && bannerAtTop(engine, *hub))
            top = height - std::round(height - pixels);
        else
            bottom = std::round(pixels);
    }
    return {int(bottom), int(top)};
}

bool AdOverlay::press(Engine& engine, glm::ivec2 viewport, glm::vec2 at) {
    Layout layout = layOut(engine, viewport);
    AdScreen& screen = engine.context<AdScreen>();
    if (layout.ad) {
        // Before the control shows, a press there does nothing.
        if (layout.close.contains(at)) {
            if (layout.closeShown) screen.close();
        } else {
            screen.click();
        }
        return true; // the ad covers the whole game
    }
    for (const BannerPlace& place : layout.banners)
        if (place.rect.contains(at)) {
            screen.click(place.banner.format);
            return true;
        }
    return false;
}

} // namespace gyrix
