#include "hub/HubTestPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Button.h"
#include "hub/HubTestLog.h"
#include "hub/Quorvex.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gyrix {

namespace {

// A banner position as each network names it.
struct Position {
    const char* name;
    AdmobAdPosition admob;
    MaxBannerPosition banner;
    MaxAdViewPosition big;
};

constexpr std::array<Position, 7> kPositions{{
    {"Bottom", AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter,
     MaxAdViewPosition::BottomCenter},
    {"Top", AdmobAdPosition::Top, MaxBannerPosition::TopCenter, MaxAdViewPosition::TopCenter},
    {"Bottom left", AdmobAdPosition::BottomLeft, MaxBannerPosition::BottomLeft,
     MaxAdViewPosition::BottomLeft},
    {"Bottom right", AdmobAdPosition::BottomRight, MaxBannerPosition::BottomRight,
     MaxAdViewPosition::BottomRight},
    {"Top left", AdmobAdPosition::TopLeft, MaxBannerPosition::TopLeft, MaxAdViewPosition::TopLeft},
    {"Top right", AdmobAdPosition::TopRight, MaxBannerPosition::TopRight,
     MaxAdViewPosition::TopRight},
    {"Centre", AdmobAdPosition::Center, MaxBannerPosition::Centered, MaxAdViewPosition::Centered},
}};

constexpr int kLevels = 10; // the rate-us level goes round 1..kLevels

// What the person chose, for the run: a reload of the scene keeps it.
struct HubTestChoices {
    size_t position = 0;
    int level = 3; // the hub's start value of UserReviewLevelNo
    bool textsPage = false;
    size_t scroll = 0; // log lines hidden below the view
    size_t rows = 1;   // log lines the view held last
    bool updateCheckStarted = false;
};

// Lines of the panel itself (callbacks and what was pressed) go to the engine
// log, and from there into the run's log.
void say(std::string_view text) {
    Log::get().info("HubTest: " + std::string(text));
}

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// The hub, or nothing (said): the scene was started without one.
Quorvex* hubOrSay() {
    Quorvex* hub = Quorvex::Instance();
    if (!hub) say("no hub in this run: start the app with --main-scene hubtest");
    return hub;
}

void setAnchors(RectTransform* rect, glm::vec2 min, glm::vec2 max) {
    if (!rect) return;
    rect->anchorMin = min;
    rect->anchorMax = max;
    rect->sizeDelta = glm::vec2(0);
    rect->setAnchoredPosition(glm::vec2(0));
}

// A line cut to `chars` characters, not inside a UTF-8 sequence.
std::string cut(const std::string& line, size_t chars) {
    if (line.size() <= chars) return line;
    size_t end = chars > 3 ? chars - 3 : 0;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return line.substr(0, end) + "...";
}

} // namespace

const FieldTableBase& HubTestPanel::fields() {
    static const FieldTable<HubTestPanel> table =
        FieldTable<HubTestPanel>(
            "The hub test scene's panel: one control per facade operation, a live view of "
            "the hub's public state and a log of callbacks and service records.")
            .field("controls", &HubTestPanel::controls,
                   "the area whose buttons the panel lays out in a grid")
            .field("stateArea", &HubTestPanel::stateArea, "the area of the hub's state")
            .field("logArea", &HubTestPanel::logArea, "the area of the log")
            .field("stateText", &HubTestPanel::stateText, "the label showing the hub's state")
            .field("logText", &HubTestPanel::logText, "the label showing the log")
            .field("networkCaption", &HubTestPanel::networkCaption,
                   "caption of the banner network control")
            .field("positionCaption", &HubTestPanel::positionCaption,
                   "caption of the banner position control")
            .field("levelCaption", &HubTestPanel::levelCaption,
                   "caption of the rate-us level control")
            .field("statePageCaption", &HubTestPanel::statePageCaption,
                   "caption of the state page control")
            .field("vibrationTest", &HubTestPanel::vibrationTest,
                   "an inactive object with a VibrationTest, shown by its control")
            .field("starRating", &HubTestPanel::starRating,
                   "an inactive object with the game's star rating dialog, shown by its control")
            .field("placeholder", &HubTestPanel::placeholder,
                   "the placement name the panel's ad requests carry")
            .field("gameScene", &HubTestPanel::gameScene, "the scene the game control opens")
            .field("columns", &HubTestPanel::columns, "columns of the control grid")
            .range(1, 6)
            .check([](const HubTestPanel& p, FieldReader& f) {
                if (!p.controls || !p.stateArea || !p.logArea)
                    f.fail("controls", "the three areas are required");
                if (!p.stateText || !p.logText) f.fail("stateText", "both labels are required");
            });
    return table;
}

void HubTestPanel::Start() {
    // The log starts following the run now, if it was not already.
    engine().context<HubTestLog>();
    layOut();
}

void HubTestPanel::LateUpdate() {
    layOut();
    refreshCaptions();
    refreshState();
    refreshLog();
}

void HubTestPanel::layOut() {
    const Screen& screen = Screen::of(engine());
    if (screen.width() > screen.height()) {
        setAnchors(controls.get(), {0, 0}, {0.5f, 1});
        setAnchors(stateArea.get(), {0.5f, 0.45f}, {1, 1});
        setAnchors(logArea.get(), {0.5f, 0}, {1, 0.45f});
    } else {
        setAnchors(stateArea.get(), {0, 0.74f}, {1, 1});
        setAnchors(controls.get(), {0, 0.31f}, {1, 0.74f});
        setAnchors(logArea.get(), {0, 0}, {1, 0.31f});
    }
    if (!controls) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : controls->transform().children()) {
        GameObject& object = child->gameObject();
        if (!object.activeSelf() || !object.getComponent<Button>()) continue;
        if (auto* rect = object.getComponent<RectTransform>()) cells.push_back(rect);
    }
    const size_t cols = size_t(std::max(1, columns));
    const size_t rows = std::max<size_t>(1, (cells.size() + cols - 1) / cols);
    for (size_t i = 0; i < cells.size(); ++i) {
        float col = float(i % cols), row = float(i / cols);
        setAnchors(cells[i], {col / float(cols), 1 - (row + 1) / float(rows)},
                   {(col + 1) / float(cols), 1 - row / float(rows)});
        cells[i]->sizeDelta = glm::vec2(-8); // the gap between controls
    }
}

void HubTestPanel::refreshCaptions() {
    const HubTestChoices& choices = engine().context<HubTestChoices>();
    Quorvex* hub = Quorvex::Instance(engine());
    if (networkCaption)
        networkCaption->text =
            std::string("Banners: ") + (hub && hub->isBannerAdmob ? "Admob" : "Max");
    if (positionCaption)
        positionCaption->text = std::string("At: ") + kPositions[choices.position].name;
    if (levelCaption) levelCaption->text = "Rate-us level " + std::to_string(choices.level);
    if (statePageCaption)
        statePageCaption->text = choices.textsPage ? "Show switches" : "Show texts";
}

void HubTestPanel::refreshState() {
    if (!stateText) return;
    Quorvex* hub = Quorvex::Instance(engine());
    if (!hub) {
        stateText->text = "No hub in this run: start the app with --main-scene hubtest.";
        return;
    }
    const bool texts = engine().context<HubTestChoices>().textsPage;
    const nlohmann::json state = hub->publicState();
    std::string out;
    for (const auto& [key, value] : state.items()) {
        if (value.is_string() != texts) continue;
        if (!out.empty()) out += "   ";
        out += key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    stateText->text = out;
}

void HubTestPanel::refreshLog() {
    if (!logText) return;
    HubTestChoices& choices = engine().context<HubTestChoices>();
    const auto& lines = engine().context<HubTestLog>().lines();
    // As many lines as the label holds at its size, each cut to its width
    // (the font's glyphs are narrower than 0.62 of its size on average).
    const glm::vec2 box = logText->gameObject().getComponent<RectTransform>()->screenRect().size();
    const float size = float(std::max(1, logText->fontSize));
    choices.rows = size_t(std::max(1.0f, std::floor(box.y / (1.2f * size))));
    const size_t chars = size_t(std::max(8.0f, std::floor(box.x / (0.62f * size))));
    choices.scroll =
        std::min(choices.scroll, lines.size() > choices.rows ? lines.size() - choices.rows : 0);
    const size_t end = lines.size() - choices.scroll;
    const size_t begin = end > choices.rows ? end - choices.rows : 0;
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (!out.empty()) out += '\n';
        out += cut(lines[i], chars);
    }
    logText->text = out;
}

// ---- The controls --------------------------------------------------------------

void HubTestPanel::InitialiseAds() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    const Position& at = kPositions[engine().context<HubTestChoices>().position];
    hub->setSDKInitCallback([] { say("SDK init callback"); });
    say(std::string("initQuorvex with the banners at ") + at.name);
    hub->initQuorvex(at.admob, at.banner, false);
}

void HubTestPanel::BannerNetwork() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    hub->isBannerAdmob = !hub->isBannerAdmob;
    say(std::string("banners from ") + (hub->isBannerAdmob ? "Admob" : "Max"));
}

void HubTestPanel::BannerPosition() {
    HubTestChoices& choices = engine().context<HubTestChoices>();
    choices.position = (choices.position + 1) % kPositions.size();
    say(std::string("banner position ") + kPositions[choices.position].name);
}

void HubTestPanel::ShowBanner() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    const Position& at = kPositions[engine().context<HubTestChoices>().position];
    say(std::string("ShowBanner at ") + at.name);
    // Collapsible and adaptive allowed: the hub's switches decide.
    hub->ShowBanner(placeholder, AdmobAdSize::Banner(), at.admob, at.banner, true, true);
}

void HubTestPanel::ShowBigBanner() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    const Position& at = kPositions[engine().context<HubTestChoices>().position];
    say(std::string("showBigBanner at ") + at.name);
    hub->showBigBanner(placeholder, at.admob, at.big);
}

void HubTestPanel::HideBanner() {
    if (Quorvex* hub = hubOrSay()) {
        say("hideBanner");
        hub->hideBanner();
    }
}

void HubTestPanel::HideBigBanner() {
    if (Quorvex* hub = hubOrSay()) {
        say("hideBigBanner");
        hub->hideBigBanner();
    }
}

void HubTestPanel::ShowInterstitial() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    say("ShowInterestitial");
    bool shown = hub->ShowInterestitial(placeholder, [] { say("interstitial closed callback"); });
    say("ShowInterestitial answered " + yesNo(shown));
}

void HubTestPanel::ShowRewardedVideo() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    say("showRewardedVideoAds");
    hub->showRewardedVideoAds(
        placeholder, [] { say("rewarded video: reward callback"); },
        [] { say("rewarded video: failure callback"); });
}

void HubTestPanel::ShowRewardedInterstitial() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    say("showRVInter");
    hub->showRVInter(
        placeholder, [] { say("rewarded interstitial: reward callback"); },
        [] { say("rewarded interstitial: failure callback"); });
}

void HubTestPanel::ShowAppOpenAd() {
    if (!hubOrSay()) return;
    say("leaving the app and coming back: the resume rule decides on an app-open ad");
    engine().setFocus(false);
    engine().setFocus(true);
}

void HubTestPanel::RateUsLevel() {
    HubTestChoices& choices = engine().context<HubTestChoices>();
    choices.level = choices.level % kLevels + 1;
    say("rate-us level " + std::to_string(choices.level));
}

void HubTestPanel::ShowRateUsDialog() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    const int level = engine().context<HubTestChoices>().level;
    say("ShowRateUsDialog(" + std::to_string(level) + ")");
    bool opened = hub->ShowRateUsDialog(level);
    say("ShowRateUsDialog answered " + yesNo(opened));
}

void HubTestPanel::OpenReviewSheet() {
    if (Quorvex* hub = hubOrSay()) {
        say("openReviewDialogByGoogle");
        hub->openReviewDialogByGoogle();
    }
}

void HubTestPanel::OpenStarRating() {
    if (!starRating) {
        say("this scene has no star rating dialog");
    } else if (starRating->activeSelf()) {
        say("the star rating dialog is open");
    } else {
        say("the game's star rating dialog");
        starRating->setActive(true);
    }
}

void HubTestPanel::StartUpdateCheck() {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    HubTestChoices& choices = engine().context<HubTestChoices>();
    if (choices.updateCheckStarted || (hub->AdsSDKInitialized && hub->EnableForceUpdate)) {
        say("the update check runs once per run, and this run's has started");
        return;
    }
    choices.updateCheckStarted = true;
    say("startCheckingForAnUpdate");
    hub->startCheckingForAnUpdate();
}

void HubTestPanel::StartAdBreak() {
    startAdBreak(false);
}

void HubTestPanel::StartAdBreakOnce() {
    startAdBreak(true);
}

void HubTestPanel::startAdBreak(bool once) {
    Quorvex* hub = hubOrSay();
    if (!hub) return;
    say(once ? "setAdBreakCallBack, once" : "setAdBreakCallBack, repeating");
    std::string where = placeholder + " AdBreak";
    hub->setAdBreakCallBack(
        [where, once, &engine = engine()] {
            say(once ? "ad break callback (once): showing an interstitial"
                     : "ad break callback: showing an interstitial");
            if (Quorvex* h = Quorvex::Instance(engine)) h->ShowInterestitial(where);
        },
        once);
}

void HubTestPanel::StopAdBreak() {
    if (Quorvex* hub = hubOrSay()) {
        say("stopAdBreakLogic");
        hub->stopAdBreakLogic();
    }
}

void HubTestPanel::ReloadScene() {
    const std::string& scene = engine().scenes().activeSceneName();
    say("loading '" + scene + "' again");
    engine().scenes().loadSceneAsync(scene);
}

void HubTestPanel::OpenGameScene() {
    if (!engine().scenes().hasScene(gameScene)) {
        say("there is no scene called '" + gameScene + "'");
        return;
    }
    say("loading '" + gameScene + "'");
    engine().scenes().loadSceneAsync(gameScene);
}

void HubTestPanel::VibrationTest() {
    if (!vibrationTest) {
        say("this scene has no vibration test");
    } else if (vibrationTest->activeSelf()) {
        say("the vibration test plays once per load of the scene");
    } else {
        say("vibration test: the device's vibration lengths in turn");
        vibrationTest->setActive(true);
    }
}

void HubTestPanel::StatePage() {
    HubTestChoices& choices = engine().context<HubTestChoices>();
    choices.textsPage = !choices.textsPage;
}

void HubTestPanel::LogOlder() {
    HubTestChoices& choices = engine().context<HubTestChoices>();
    choices.scroll += std::max<size_t>(1, choices.rows - 1); // refreshLog keeps it in range
}

void HubTestPanel::LogNewer() {
    HubTestChoices& choices = engine().context<HubTestChoices>();
    choices.scroll -= std::min(choices.scroll, std::max<size_t>(1, choices.rows - 1));
}

} // namespace gyrix
