#include "hub/HubTestPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Button.h"
#include "hub/HubTestLog.h"
#include "hub/Quorvex.h"
#include "sdk/AdScreen.h"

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
    // The big banner takes a different MAX enumeration from the normal one, hence a column of its
    // own.
    MaxAdViewPosition big;
};

// The order is the one the position control steps through, and the first entry is the start value.
// HubTestChoices::position indexes this table.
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

// The controls whose request quits the app until the ads are initialised, as
// the hub's facade does for them, and when it would.
struct QuittingControl {
    const char* name; // the control's object, named as its operation
    bool (*quits)(const Quorvex& hub);
};
constexpr std::array<QuittingControl, 4> kQuittingControls{{
    {"ShowBigBanner", [](const Quorvex& h) { return !h.AdsSDKInitialized; }},
    {"ShowInterstitial", [](const Quorvex& h) { return !h.AdsSDKInitialized; }},
    {"ShowRewardedVideo", [](const Quorvex& h) { return !h.SDKInitCallSent; }},
    {"ShowRewardedInterstitial",
     [](const Quorvex& h) { return !h.SDKInitCallSent && !h.AdsSDKInitialized; }},
}};
constexpr std::string_view kQuitsMark = "\n(quits the app: initialise ads first)";

// What the person chose, for the run: a reload of the scene keeps it.
struct HubTestChoices {
    // Index into kPositions; BannerPosition wraps it, so it stays below the table's size.
    size_t position = 0;
    int level = 3; // the hub's start value of UserReviewLevelNo
    // Which state page shows: the text values, or all other values.
    bool textsPage = false;
    size_t scroll = 0; // log lines hidden below the view
    // Written by refreshLog and read by LogOlder and LogNewer as their page size.
    size_t rows = 1;   // log lines the view held last
    // Set by the panel's own control only; it is never cleared, so a reload of the scene does not
    // allow a second check.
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

// Makes the rectangle fill exactly the part of its parent between two corners, given as fractions
// with y counted from the bottom. Offset and size delta are zeroed, so whoever wants a margin must
// set it afterwards. A null rectangle is skipped.
void setAnchors(RectTransform* rect, glm::vec2 min, glm::vec2 max) {
    if (!rect) return;
    rect->anchorMin = min;
    rect->anchorMax = max;
    rect->sizeDelta = glm::vec2(0);
    rect->setAnchoredPosition(glm::vec2(0));
}

// A vertical band of the screen, 0 at the bottom and 1 at the top.
struct Band {
    float bottom, top;
    float height() const { return top - bottom; }
};

// The bands of `area` (pixels, y up) that no ad covers, as shares of its
// height (banners and medium rectangles span most of a phone's width, so each
// takes its whole height band), bottom first; slivers too thin for a control
// are left out. Never empty.
std::vector<Band> freeBands(Engine& engine, const ScreenRect& area) {
    const Screen& screen = Screen::of(engine);
    const AdScreen& ads = engine.context<AdScreen>();
    const float height = std::max(1.0f, area.size().y);
    std::vector<Band> covered;
    for (const ScreenBanner& banner : ads.banners()) {
        AdScreen::Place at = ads.place(banner, float(screen.width()), float(screen.height()));
        covered.push_back({std::clamp((at.bottom - area.min.y) / height, 0.0f, 1.0f),
                           std::clamp((at.top - area.min.y) / height, 0.0f, 1.0f)});
    }
    std::sort(covered.begin(), covered.end(),
              [](const Band& a, const Band& b) { return a.bottom < b.bottom; });
    std::vector<Band> free;
    float from = 0;
    for (const Band& ad : covered) {
        if (ad.bottom - from >= 0.08f) free.push_back({from, ad.bottom});
        from = std::max(from, ad.top);
    }
    if (1 - from >= 0.08f || free.empty()) free.push_back({from, std::max(from, 1.0f)});
    return free;
}

// The length of a UTF-8 sequence starting with `lead`.
size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// A log line broken into rows of at most `chars` characters, at a space or
// after a comma where there is one; the rows after the first are indented.
std::vector<std::string> wrap(const std::string& line, size_t chars) {
    std::vector<std::string> rows;
    const std::string indent = "    ";
    std::string rest = line;
    size_t width = chars;
    while (true) {
        // Characters, not bytes: find where `width` characters end.
        size_t end = 0, count = 0;
        while (end < rest.size() && count < width) {
            end += sequenceLength(static_cast<unsigned char>(rest[end]));
            ++count;
        }
        end = std::min(end, rest.size());
        if (end == rest.size()) {
            rows.push_back(rest);
            return rows;
        }
        // After a comma, or at a space (dropped), when one is not too far back.
        size_t gap = rest.find_last_of(" ,", end - 1);
        size_t cut = end;
        if (gap != std::string::npos && gap > width / 2) cut = rest[gap] == ',' ? gap + 1 : gap;
        rows.push_back(rest.substr(0, cut));
        rest = indent + rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
        width = std::max(chars, indent.size() + 8);
    }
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
                // Only the areas and the two labels are required. The captions, the vibration test
                // and the star rating may be unset, and the code using them tests for that. One
                // message covers each group, whichever member is missing.
                if (!p.controls || !p.stateArea || !p.logArea)
                    f.fail("controls", "the three areas are required");
                if (!p.stateText || !p.logText) f.fail("stateText", "both labels are required");
            });
    return table;
}

void HubTestPanel::Start() {
    // The log starts following the run now, if it was not already.
    engine().context<HubTestLog>();
    if (controls)
        for (Transform* child : controls->transform().children())
            for (const QuittingControl& control : kQuittingControls) {
                if (child->gameObject().name != control.name) continue;
                for (Transform* part : child->children())
                    if (auto* caption = part->gameObject().getComponent<Text>())
                        quitCaptions_.push_back({caption, caption->text, control.quits});
            }
    layOut();
}

// Everything is rebuilt each frame, so a turned screen, a pressed button or a new log line shows
// without any notification. The layout goes first, because refreshLog works out its line count
// from the label's current rectangle.
void HubTestPanel::LateUpdate() {
    layOut();
    refreshCaptions();
    refreshState();
    refreshLog();
}

void HubTestPanel::layOut() {
    const Screen& screen = Screen::of(engine());
    // The tallest free band (the upper one of two as tall) holds everything;
    // with an ad across the middle (a medium rectangle at the centre) the
    // controls take it and the state and the log share the next tallest.
    // The panel's own rectangle: in the window it already leaves the bottom
    // banner's room.
    const RectTransform* own = gameObject().getComponent<RectTransform>();
    std::vector<Band> free = freeBands(
        engine(), own ? own->screenRect() : ScreenRect{glm::vec2(0), glm::vec2(screen.size())});
    // Heights within 2 % of the screen count as equal (a strict order, for the sort).
    std::stable_sort(free.begin(), free.end(), [](const Band& a, const Band& b) {
        return int(a.height() * 50) < int(b.height() * 50);
    });
    const Band whole = free.back();
    auto y = [](const Band& band, float share) { return band.bottom + share * band.height(); };
    if (screen.width() > screen.height()) {
        setAnchors(controls.get(), {0, whole.bottom}, {0.5f, whole.top});
        setAnchors(stateArea.get(), {0.5f, y(whole, 0.45f)}, {1, whole.top});
        setAnchors(logArea.get(), {0.5f, whole.bottom}, {1, y(whole, 0.45f)});
    } else if (free.size() < 2) {
        setAnchors(stateArea.get(), {0, y(whole, 0.74f)}, {1, whole.top});
        setAnchors(controls.get(), {0, y(whole, 0.31f)}, {1, y(whole, 0.74f)});
        setAnchors(logArea.get(), {0, whole.bottom}, {1, y(whole, 0.31f)});
    } else {
        const Band other = free[free.size() - 2];
        setAnchors(controls.get(), {0, whole.bottom}, {1, whole.top});
        setAnchors(stateArea.get(), {0, y(other, 0.45f)}, {1, other.top});
        setAnchors(logArea.get(), {0, other.bottom}, {1, y(other, 0.45f)});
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
    for (const QuitCaption& q : quitCaptions_)
        if (q.caption)
            q.caption->text = hub && q.quits(*hub) ? q.text + std::string(kQuitsMark) : q.text;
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
    // As many rows as the label holds at its size (the font's size is its
    // line height), long lines wrapped to its width (its glyphs are narrower
    // than 0.56 of its size, the wide ones taken in), the newest at the
    // bottom; the scroll counts whole lines.
    const glm::vec2 box = logText->gameObject().getComponent<RectTransform>()->screenRect().size();
    const float size = float(std::max(1, logText->fontSize));
    choices.rows = size_t(std::max(1.0f, std::floor((box.y - 4) / (1.02f * size))));
    const size_t chars = size_t(std::max(12.0f, std::floor((box.x - 4) / (0.56f * size))));
    choices.scroll =
        std::min(choices.scroll, lines.size() > choices.rows ? lines.size() - choices.rows : 0);
    std::vector<std::string> rows;
    for (size_t i = lines.size() - choices.scroll; i > 0 && rows.size() < choices.rows; --i) {
        std::vector<std::string> wrapped = wrap(lines[i - 1], chars);
        rows.insert(rows.begin(), wrapped.begin(), wrapped.end());
    }
    if (rows.size() > choices.rows) rows.erase(rows.begin(), rows.end() - ptrdiff_t(choices.rows));
    std::string out;
    for (const std::string& row : rows) {
        if (!out.empty()) out += '\n';
        out += row;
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
    // Only the hub's switch is flipped; this handler neither shows nor hides a banner. The caption
    // follows in the next LateUpdate.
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
    // The answer and the closing are separate events, so each gets its own log line. The callback
    // captures nothing of the panel, so it can still run after the scene has been replaced.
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
    // Asks for no ad directly: losing and regaining the focus makes the engine go through a
    // resume. The order matters, as the app must end up focused again.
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

// A reload gives a new panel and new scene objects, while the log and the choices carry on.
void HubTestPanel::ReloadScene() {
    const std::string& scene = engine().scenes().activeSceneName();
    say("loading '" + scene + "' again");
    engine().scenes().loadSceneAsync(scene);
}

void HubTestPanel::OpenGameScene() {
    // An unknown name is said in the log and the current scene stays.
    if (!engine().scenes().hasScene(gameScene)) {
        say("there is no scene called '" + gameScene + "'");
        return;
    }
    say("loading '" + gameScene + "'");
    engine().scenes().loadSceneAsync(gameScene);
}

void HubTestPanel::VibrationTest() {
    // Nothing here makes the object inactive again, so a second press only explains itself;
    // loading the scene again brings back an inactive one.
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
