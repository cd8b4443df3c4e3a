/*
 * Plays the Max SDK without a network: calls are written to AdTraffic with their outcome, and
 * events come later from ServiceQueue or through callbacks given to AdScreen. Full-screen formats
 * share load, isReady and show, which work on a ready flag per format and unit in ready_. Banners
 * and medium rectangles share createView, showView and destroyView, which keep a View per format
 * and unit in views_. Load answers are drawn from profile_ at the call and delivered after their
 * delay. A view goes on screen once it is both loaded and shown, in whichever order that happens.
 */
#include "sdk/MaxStandIn.h"

#include "engine/core/Engine.h"
#include "sdk/AdScreen.h"
#include "sdk/AdTraffic.h"
#include "sdk/AdmobStandIn.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

namespace {

constexpr std::string_view kNetwork = "max";

using ordered_json = nlohmann::ordered_json;

// Both position types list the same nine places in the same order.
template <class Position> std::string anchorName(Position position) {
    // Indexed by the enum's number without a range check, so position 7 gives "bottomCenter".
    // Reordering either enum or this list would put ads in the wrong place.
    static constexpr const char* names[] = {"topLeft",    "topCenter",    "topRight",
                                            "center",     "centerLeft",   "centerRight",
                                            "bottomLeft", "bottomCenter", "bottomRight"};
    return names[static_cast<int>(position)];
}

// Turns the lower-case format key used for the maps and the record into the text handlers see in
// MaxAdInfo. A key not listed comes out as "BANNER".
std::string formatText(const std::string& format) {
    if (format == "interstitial") return "INTER";
    if (format == "rewarded") return "REWARDED";
    if (format == "appOpen") return "APPOPEN";
    if (format == "mrec") return "MREC";
    return "BANNER";
}

// The unit id is left out because traffic_ receives it as an argument of its own.
ordered_json infoJson(const MaxAdInfo& info) {
    return {
        {"adFormat", info.AdFormat}, {"networkName", info.NetworkName}, {"revenue", info.Revenue}};
}

} // namespace

MaxStandIn::MaxStandIn(Engine& engine)
    : engine_(engine), traffic_(engine.context<AdTraffic>()), screen_(engine.context<AdScreen>()) {}

// Only stores the handler, even when initialisation is already over: it then runs only if another
// InitializeSdk completes.
void MaxStandIn::OnSdkInitializedEvent(std::function<void()> handler) {
    traffic_.call(kNetwork, "sdk", "", "onSdkInitializedEvent", ordered_json::object(),
                  "registered");
    initHandlers_.push_back(std::move(handler));
}

void MaxStandIn::SetSdkKey(const std::string& key) {
    // The key is a secret of the app: only whether one was given is kept.
    traffic_.call(kNetwork, "sdk", "", "setSdkKey", {{"key", key.empty() ? "unset" : "set"}},
                  "done");
}

void MaxStandIn::SetUserId(const std::string& userId) {
    traffic_.call(kNetwork, "sdk", "", "setUserId", {{"userId", userId}}, "done");
}

void MaxStandIn::SetHasUserConsent(bool consent) {
    traffic_.call(kNetwork, "sdk", "", "setHasUserConsent", {{"consent", consent}}, "done");
}

void MaxStandIn::SetIsAgeRestrictedUser(bool restricted) {
    traffic_.call(kNetwork, "sdk", "", "setIsAgeRestrictedUser", {{"ageRestricted", restricted}},
                  "done");
}

void MaxStandIn::SetDoNotSell(bool doNotSell) {
    traffic_.call(kNetwork, "sdk", "", "setDoNotSell", {{"doNotSell", doNotSell}}, "done");
}

// Each call that completes queues its own round of handlers. The list is copied when the delay
// ends, so handlers registered while waiting still run, while one added by a handler misses that
// round. Empty handlers are skipped because calling an empty std::function throws.
void MaxStandIn::InitializeSdk() {
    bool completes = profile_.initCompletes();
    traffic_.call(kNetwork, "sdk", "", "initializeSdk", ordered_json::object(),
                  completes ? "completes" : "never completes");
    if (!completes) return;
    ServiceQueue::of(engine_).post(profile_.initSeconds(), [this] {
        // Set before the handlers run, so an ad loaded from inside one is recorded as initialised.
        initialized_ = true;
        traffic_.event(kNetwork, "sdk", "", "OnSdkInitializedEvent");
        std::vector<std::function<void()>> handlers = initHandlers_; // a handler may add one
        for (auto& handler : handlers)
            if (handler) handler();
    });
}

// Nothing is opened here; the recorded outcome only tells whether initialisation had finished by
// then.
void MaxStandIn::ShowMediationDebugger() {
    traffic_.call(kNetwork, "sdk", "", "showMediationDebugger", ordered_json::object(),
                  initialized_ ? "opened" : "not initialised");
}

// Any key other than the two tested ends up at the app-open events. Rewarded ads come back as
// their base type, so their reward event has to be reached through rewarded_.
MaxFullScreenEvents& MaxStandIn::eventsOf(const std::string& format) {
    if (format == "interstitial") return interstitial_;
    if (format == "rewarded") return rewarded_;
    return appOpen_;
}

// Network and revenue are read from the device profile on each call, so a changed profile shows in
// the next info built, not in one already captured.
MaxAdInfo MaxStandIn::info(const std::string& format, const std::string& unitId) const {
    const DeviceProfile& p = DeviceProfile::of(engine_);
    return {unitId, formatText(format), p.at("max.network").get<std::string>(),
            p.at("max.revenue").get<double>()};
}

// The answer is drawn before the call is recorded, so the record already tells how the load will
// end. Loading before initialisation is not refused, only noted in the record.
void MaxStandIn::load(const std::string& format, const std::string& unitId) {
    AdNetworkProfile::LoadAnswer answer = profile_.drawLoad(format);
    traffic_.call(kNetwork, format, unitId, "load", {{"initialised", initialized_}},
                  answer.outcome());
    ServiceQueue::of(engine_).post(answer.seconds, [this, format, unitId, answer] {
        MaxFullScreenEvents& events = eventsOf(format);
        if (answer.filled) {
            // Set before the event is raised, so a handler can show the ad straight away. The flag
            // does not count: two filled loads still allow one show. A failed load leaves an
            // earlier ad ready.
            ready_[{format, unitId}] = true;
            MaxAdInfo adInfo = info(format, unitId);
            traffic_.event(kNetwork, format, unitId, "OnAdLoadedEvent", infoJson(adInfo));
            events.OnAdLoadedEvent.raise(unitId, adInfo);
        } else {
            traffic_.event(kNetwork, format, unitId, "OnAdLoadFailedEvent",
                           {{"message", answer.error}});
            events.OnAdLoadFailedEvent.raise(unitId, MaxErrorInfo{answer.error});
        }
    });
}

// Asking about a unit that was never loaded adds a false entry to ready_ and answers false.
bool MaxStandIn::isReady(const std::string& format, const std::string& unitId) {
    // Ads held by the stand-in do not expire.
    bool ready = ready_[{format, unitId}];
    traffic_.call(kNetwork, format, unitId, "isReady", ordered_json::object(),
                  ready ? "true" : "false");
    return ready;
}

// An empty failure text means success all the way through. For a ready ad, an empty displayError
// and an accepted play() record "shown". If play() refuses, the record says "display failed:
// Another full-screen ad is on screen." and the failure event follows from the queue.
void MaxStandIn::show(const std::string& format, const std::string& unitId) {
    bool& ready = ready_[{format, unitId}];
    // The profile is asked for a display error only when an ad is ready, so a missing ad is
    // reported as such.
    std::string failure = ready ? profile_.displayError(format) : "The ad is not ready.";
    bool rewarded = format == "rewarded";
    ShowRequest request{std::string(kNetwork),
                        format,
                        unitId,
                        rewarded,
                        rewarded ? profile_.rewardOrder(format) : RewardOrder::BeforeClose,
                        profile_.paidOrder()};
    // Built once per show, so the displayed, paid, clicked, reward and hidden events of one ad
    // carry the same network and revenue even if the profile changes meanwhile.
    MaxAdInfo adInfo = info(format, unitId);
    MaxFullScreenEvents& events = eventsOf(format);
    auto raise = [this, format, unitId, adInfo](const char* name, const MaxAdEvent& event) {
        return [this, format, unitId, adInfo, name, &event] {
            traffic_.event(kNetwork, format, unitId, name, infoJson(adInfo));
            event.raise(unitId, adInfo);
        };
    };
    // The callbacks are given by position: displayed, paid, clicked, reward, hidden. Swapping two
    // would compile and raise the wrong events.
    ShowEvents showEvents{
        raise("OnAdDisplayedEvent", events.OnAdDisplayedEvent),
        raise("OnAdRevenuePaidEvent", events.OnAdRevenuePaidEvent),
        raise("OnAdClickedEvent", events.OnAdClickedEvent),
        [this, format, unitId, adInfo] {
            MaxReward reward{"Reward", 1};
            traffic_.event(kNetwork, format, unitId, "OnAdReceivedRewardEvent",
                           {{"label", reward.Label}, {"amount", reward.Amount}});
            rewarded_.OnAdReceivedRewardEvent.raise(unitId, reward, adInfo);
        },
        raise("OnAdHiddenEvent", events.OnAdHiddenEvent),
    };
    // play() is not reached when a failure is already known, so such a show never touches the
    // screen.
    if (failure.empty() && !screen_.play(request, std::move(showEvents)))
        failure = "Another full-screen ad is on screen.";
    traffic_.call(kNetwork, format, unitId, "show", ordered_json::object(),
                  failure.empty() ? "shown" : "display failed: " + failure);
    // One show per loaded ad, and a failed display uses it up as well: the
    // next attempt finds none.
    ready = false;
    if (failure.empty()) return;
    // Queued even with no delay, because handlers must not run inside the caller's show.
    ServiceQueue::of(engine_).post(0, [this, format, unitId, adInfo, failure, &events] {
        traffic_.event(kNetwork, format, unitId, "OnAdDisplayFailedEvent", {{"message", failure}});
        events.OnAdDisplayFailedEvent.raise(unitId, MaxErrorInfo{failure}, adInfo);
    });
}

void MaxStandIn::LoadInterstitial(const std::string& unitId) {
    load("interstitial", unitId);
}
bool MaxStandIn::IsInterstitialReady(const std::string& unitId) {
    return isReady("interstitial", unitId);
}
void MaxStandIn::ShowInterstitial(const std::string& unitId) {
    show("interstitial", unitId);
}
void MaxStandIn::LoadRewardedAd(const std::string& unitId) {
    load("rewarded", unitId);
}
bool MaxStandIn::IsRewardedAdReady(const std::string& unitId) {
    return isReady("rewarded", unitId);
}
void MaxStandIn::ShowRewardedAd(const std::string& unitId) {
    show("rewarded", unitId);
}
void MaxStandIn::LoadAppOpenAd(const std::string& unitId) {
    load("appOpen", unitId);
}
bool MaxStandIn::IsAppOpenAdReady(const std::string& unitId) {
    return isReady("appOpen", unitId);
}
void MaxStandIn::ShowAppOpenAd(const std::string& unitId) {
    show("appOpen", unitId);
}

MaxAdViewEvents& MaxStandIn::viewEventsOf(const std::string& format) {
    return format == "mrec" ? mrec_ : banner_;
}

// Serves both first creation and replacement. The load starts here, without waiting for showView,
// and its outcome is known when the call is recorded.
void MaxStandIn::createView(const std::string& format, const std::string& unitId,
                            std::string anchor) {
    View& view = views_[{format, unitId}];
    screen_.removeBanner(&view); // the earlier banner of the unit goes
    // Starts the view afresh: apart from the anchor and the raised generation, fields return to
    // their defaults, so background and adaptive settings made earlier have to be given again.
    view = View{view.generation + 1, std::move(anchor)};
    AdNetworkProfile::LoadAnswer answer = profile_.drawLoad(format);
    traffic_.call(kNetwork, format, unitId, "create",
                  {{"position", view.anchor}, {"initialised", initialized_}}, answer.outcome());
    // The generation is copied into the task to spot a replaced view. If the unit is created again
    // while it exists and moves from 4 to 5, the answer queued under 4 no longer matches and is
    // dropped. A destroyed unit is not found at all.
    ServiceQueue::of(engine_).post(
        answer.seconds, [this, format, unitId, answer, generation = view.generation] {
            auto it = views_.find({format, unitId});
            if (it != views_.end() && it->second.generation == generation)
                answerView(format, unitId, answer);
        });
}

// Reports a load's result to the handlers. A failed load leaves the view unloaded, so a later
// showView records "done" but puts nothing on screen.
void MaxStandIn::answerView(const std::string& format, const std::string& unitId,
                            const AdNetworkProfile::LoadAnswer& answer) {
    MaxAdViewEvents& events = viewEventsOf(format);
    if (!answer.filled) {
        traffic_.event(kNetwork, format, unitId, "OnAdLoadFailedEvent",
                       {{"message", answer.error}});
        events.OnAdLoadFailedEvent.raise(unitId, MaxErrorInfo{answer.error});
        return;
    }
    View& view = views_[{format, unitId}];
    view.loaded = true;
    // Covers a show that came before the load finished; showView covers the other order. The view
    // is used before the handlers run and not after, since a handler may destroy it. Revenue is
    // reported on load, whether or not the view is shown.
    if (view.shown) putOnScreen(format, unitId, view);
    MaxAdInfo adInfo = info(format, unitId);
    traffic_.event(kNetwork, format, unitId, "OnAdLoadedEvent", infoJson(adInfo));
    events.OnAdLoadedEvent.raise(unitId, adInfo);
    traffic_.event(kNetwork, format, unitId, "OnAdRevenuePaidEvent", infoJson(adInfo));
    events.OnAdRevenuePaidEvent.raise(unitId, adInfo);
}

// The view's address identifies its banner on the screen, and removeBanner is given the same
// address, so a View must stay where it is in views_ while it is showing.
void MaxStandIn::putOnScreen(const std::string& format, const std::string& unitId,
                             const View& view) {
    AdmobAdSize size = format == "mrec" ? AdmobAdSize::MediumRectangle()
                       : view.adaptive  ? engine_.context<AdmobStandIn>().adaptiveSize()
                                        : AdmobAdSize::Banner();
    ScreenBanner banner{std::string(kNetwork), format,     unitId, size.width,
                        size.height,           view.anchor};
    banner.background[0] = view.background.r;
    banner.background[1] = view.background.g;
    banner.background[2] = view.background.b;
    banner.background[3] = view.background.a;
    // The click callback holds the format and unit id, not the view, and builds its info at the
    // time of the click.
    screen_.showBanner(&view, banner, [this, format, unitId] {
        MaxAdInfo adInfo = info(format, unitId);
        traffic_.event(kNetwork, format, unitId, "OnAdClickedEvent", infoJson(adInfo));
        viewEventsOf(format).OnAdClickedEvent.raise(unitId, adInfo);
        screen_.leaveAppForClick(nullptr);
    });
}

// Showing a unit that was not created is recorded and otherwise ignored. Before the load is
// answered only the wish is kept, and answerView acts on it.
void MaxStandIn::showView(const std::string& format, const std::string& unitId) {
    auto it = views_.find({format, unitId});
    traffic_.call(kNetwork, format, unitId, "show", ordered_json::object(),
                  it == views_.end() ? "not created" : "done");
    if (it == views_.end()) return;
    it->second.shown = true;
    if (it->second.loaded) putOnScreen(format, unitId, it->second);
}

void MaxStandIn::destroyView(const std::string& format, const std::string& unitId) {
    auto it = views_.find({format, unitId});
    traffic_.call(kNetwork, format, unitId, "destroy", ordered_json::object(),
                  it == views_.end() ? "not created" : "done");
    if (it == views_.end()) return;
    // Must come before the erase, because the screen knows the banner by the address of this
    // entry.
    screen_.removeBanner(&it->second);
    views_.erase(it);
}

void MaxStandIn::CreateBanner(const std::string& unitId, MaxBannerPosition position) {
    createView("banner", unitId, anchorName(position));
}

void MaxStandIn::SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                         const std::string& value) {
    auto it = views_.find({"banner", unitId});
    traffic_.call(kNetwork, "banner", unitId, "setExtraParameter", {{"key", key}, {"value", value}},
                  it == views_.end() ? "not created" : "done");
    if (it == views_.end()) return;
    // Only this key has an effect, and only the exact text "true" turns it on; "True" or "1" turns
    // it off. Other keys are just recorded.
    if (key == "adaptive_banner") it->second.adaptive = value == "true";
    // A banner already on screen is handed over again so that the new size is used; otherwise the
    // setting waits in the view until it is put up.
    if (it->second.loaded && it->second.shown) putOnScreen("banner", unitId, it->second);
}

void MaxStandIn::SetBannerBackgroundColor(const std::string& unitId, MaxColor color) {
    auto it = views_.find({"banner", unitId});
    traffic_.call(kNetwork, "banner", unitId, "setBackgroundColor",
                  {{"r", color.r}, {"g", color.g}, {"b", color.b}, {"a", color.a}},
                  it == views_.end() ? "not created" : "done");
    if (it == views_.end()) return;
    // Kept in the view, so a colour set before the load or the show is used when the banner first
    // goes up. It has to be set after CreateBanner, or it is dropped as "not created".
    it->second.background = color;
    if (it->second.loaded && it->second.shown) putOnScreen("banner", unitId, it->second);
}

void MaxStandIn::ShowBanner(const std::string& unitId) {
    showView("banner", unitId);
}
void MaxStandIn::DestroyBanner(const std::string& unitId) {
    destroyView("banner", unitId);
}
// Banners and medium rectangles have separate entries in views_, so one unit id can hold one of
// each without either replacing the other.
void MaxStandIn::CreateMRec(const std::string& unitId, MaxAdViewPosition position) {
    createView("mrec", unitId, anchorName(position));
}
void MaxStandIn::ShowMRec(const std::string& unitId) {
    showView("mrec", unitId);
}
void MaxStandIn::DestroyMRec(const std::string& unitId) {
    destroyView("mrec", unitId);
}

} // namespace gyrix
