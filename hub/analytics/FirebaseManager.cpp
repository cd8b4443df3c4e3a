/*
 * Brings up remote configuration, copies its values into the hub and sends the game's analytics
 * events. Start-up is a chain of asynchronous steps: dependency check, defaults, fetch,
 * activation, then FetchComplete, which fills the hub's fields before advertising and attribution
 * start; when the chain ends early, finishStart starts those two instead. Events and remote
 * getters depend on _FirebaseOkToUse, which is set once the defaults have been answered. Level
 * progress is remembered between calls so that later power-up and ad events can carry it.
 */
#include "hub/analytics/FirebaseManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Saturating.h"
#include "hub/analytics/Quorvex_AppsFlyer.h"
#include "hub/state/HubState.h"
#include "sdk/ServiceQueue.h"

#include <algorithm>
#include <array>
#include <limits>

namespace gyrix {

namespace {

// The age up to which the service may answer a fetch from its cached values, so a changed remote
// value can take up to twelve hours to reach a device that has fetched recently.
constexpr std::chrono::hours kCacheExpiration{12};
// What simple events and what the structured ones say while the service is not ready.
constexpr std::string_view kNotReadySimple = "Firebase is not Ready to use for Analytics.";
constexpr std::string_view kNotReadyEvent = "Firebase has issues cannot log Event.";

template <class E, size_t N>
std::string enumName(E value, const std::array<std::string_view, N>& names) {
    // The tables are indexed by the enumerator's number, so their order must follow the enum. A
    // value past the end is written as its number: 7 against the four level statuses gives "7". A
    // negative value becomes a huge size_t and takes the same path, which keeps the array access
    // in range.
    auto i = static_cast<size_t>(value);
    return i < N ? std::string(names[i]) : std::to_string(static_cast<int>(value));
}

std::string boolText(bool value) {
    return value ? "True" : "False";
}

// Remote integers are 64-bit; the switches they feed are ints. An out-of-range
// value is held at the nearest end instead of wrapping into an unrelated one.
int narrow(int64_t value) {
    // For example, 3000000000 becomes 2147483647, while 60 passes through unchanged.
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

AnalyticsParameter text(std::string name, std::string value) {
    return {std::move(name), std::move(value)};
}
AnalyticsParameter integer(std::string name, int64_t value) {
    return {std::move(name), value};
}

// A caller without a placeholder (Admob requests name none) gets the text the
// event's other empty slots carry.
std::string placeholderOrNone(std::string_view placeholderName) {
    return placeholderName.empty() ? "N.A" : std::string(placeholderName);
}

} // namespace

// ---- Names ------------------------------------------------------------------------

std::string FirebaseManager::name(LevelType value) {
    static constexpr std::array<std::string_view, 9> names{"Classic",   "Boss",     "Multiplayer",
                                                           "Challenge", "MetaGame", "Puzzle",
                                                           "Mode1",     "Mode2",    "Mode3"};
    return enumName(value, names);
}

std::string FirebaseManager::name(LevelStatus value) {
    static constexpr std::array<std::string_view, 4> names{"LevelStart", "LevelFailed",
                                                           "LevelComplete", "LevelSkip"};
    return enumName(value, names);
}

std::string FirebaseManager::name(AdFormats value) {
    // These spellings are sent as the AdFormat parameter, so changing one would split the reports
    // between an old and a new name.
    static constexpr std::array<std::string_view, 6> names{
        "Banner", "MedRect", "OpenAd", "Interestitial", "RewardedVideo", "RewardedInterestitial"};
    return enumName(value, names);
}

std::string FirebaseManager::name(AdStatus value) {
    // Besides labelling log lines, these are the event names under which the ad functions send
    // their data.
    static constexpr std::array<std::string_view, 3> names{"AdRequest", "AdClick", "AdPaid"};
    return enumName(value, names);
}

std::string FirebaseManager::name(LevelFailReason value) {
    static constexpr std::array<std::string_view, 5> names{"NotApplicable", "OutOfTime",
                                                           "OutOfMoves", "Collided", "OutOfHealth"};
    return enumName(value, names);
}

std::string FirebaseManager::name(PowerUpNames value) {
    auto i = static_cast<int>(value);
    // Numbering starts at one: value 0 gives "PowerUp1" and 9 gives "PowerUp10". A value outside 0
    // to 9 gives the bare number.
    return i >= 0 && i <= 9 ? "PowerUp" + std::to_string(i + 1) : std::to_string(i);
}

double FirebaseManager::admobRevenue(const AdmobAdValue& value) {
    // AdMob states values in millionths of the currency unit, so 2500000 becomes 2.5. The division
    // is done in single precision, which leaves about seven significant digits before the result
    // is widened.
    return double(float(value.Value) / 1000000.0f);
}

std::string FirebaseManager::decimalText(double value) {
    return shortestText(value);
}

// ---- Life ---------------------------------------------------------------------------

FirebaseManager::FirebaseManager(Engine& engine) : engine_(engine) {}

FirebaseManager* FirebaseManager::Instance() {
    return &_Instance.get();
}

FirebaseManager* FirebaseManager::Instance(Engine& engine) {
    return &_Instance.of(engine);
}

void FirebaseManager::log(std::string_view msg) {
    // Without a hub the message is dropped, which is why the start-up steps that find no hub write
    // to Log directly.
    if (HubState* hub = HubState::Instance(engine_)) hub->log(msg);
}

template <class F> auto FirebaseManager::onMainThread(F handler) {
    // A real binding answers from its own threads; the handlers write hub
    // fields that other components read every frame, so they run on the main
    // thread, in the service pass of a later frame.
    return [alive = std::weak_ptr<char>(life_), &queue = ServiceQueue::of(engine_),
            handler](auto&&... args) {
        // The arguments are copied into the queued task because the service's originals may be
        // gone by the time it runs. The task is mutable so that the handler can be given those
        // copies as ordinary values.
        queue.post(0.0f, [alive, handler, ... args = std::decay_t<decltype(args)>(args)]() mutable {
            // The handlers capture this, so a task that is still queued when life_ is released
            // must be skipped. The test is made when the task runs, not when it is posted, to
            // cover the frames in between.
            if (!alive.expired()) handler(args...);
        });
    };
}

// ---- Remote configuration -----------------------------------------------------------

void FirebaseManager::InitializeFirebase() {
    // The flag is set before the first request and stays set even if the dependency check fails,
    // so a second call does not retry. A second pass would start attribution and the open-ad flow
    // again and move lastAdShownTime back once more.
    if (initializationStarted_) {
        log("Firebase initialization has already been started in this run.");
        return;
    }
    initializationStarted_ = true;
    RemoteConfigSdk::of(engine_).checkAndFixDependencies(
        onMainThread([this](DependencyStatus status) { onDependencies(status); }));
}

void FirebaseManager::onDependencies(DependencyStatus status) {
    HubState* hub = HubState::Instance(engine_);
    if (!hub) {
        Log::get().error("remote configuration: there is no hub to configure");
        return;
    }
    if (status != DependencyStatus::Available) {
        Log::get().error("Could not resolve all Firebase dependencies: " +
                         std::string(dependencyStatusName(status)));
        // _FirebaseOkToUse stays false on this path, so events are held back and the remote
        // getters return their callers' defaults. The app still has to leave start-up, hence
        // finishStart.
        hub->GetValuesFromFirebase = false;
        finishStart(*hub, false);
        return;
    }
    defaults = buildDefaults(*hub);
    // Runs between building the table and handing it to the service, so the game's own keys are
    // registered together with the hub's.
    callFirebaseCustomDefaults();
    // Whatever the service answers, it counts as ready and the fetch goes ahead.
    RemoteConfigSdk::of(engine_).setDefaults(defaults,
                                             onMainThread([this](bool) { onDefaultsSet(); }));
}

RemoteDefaults FirebaseManager::buildDefaults(const HubState& hub) const {
    // Every key that FetchComplete reads has an entry here, and a new one should be added in both
    // places. Entries taken from the hub keep its current setting when the service has no other
    // value; those with a literal replace whatever the hub held once FetchComplete has run.
    RemoteDefaults table;
    table.add("SDKEnableLogs", hub.EnableLogs);
    table.add("SDKDoubleBannerAds", hub.DoubleBannerAds);
    table.add("SDKEnableOpenAds", hub.EnableOpenAds);
    table.add("SDKMultipleOpenAds", hub.ShowMultipleOpenAds);
    // A literal instead of the hub's field, so after a completed fetch test mode is on only if the
    // remote value says so.
    table.add("SDKTestMode", false);
    table.add("SDKEnableQualityControl", hub.EnableQualityControl);
    table.add("SDK_adTimerInter", int64_t(hub.adTimerInter));
    // The hub may have no review switch, in which case the pointer is null and the default is
    // false.
    bool* review = hub.inAppReviewSwitch();
    table.add("SDKEnableInAppReview", review && *review);
    table.add("SDKisBannerAdaptive", hub.isBannerAdaptive);
    table.add("SDKEnableFirebaseLogs", hub.enableFirebaseLogs);
    table.add("SDKmaxWaitToShowOpenAd", int64_t(7));
    table.add("UserReviewLevelNo", int64_t(5));
    table.add("SDKisBannerAdmob", false);
    table.add("SDKisOpenAdsAdmob", false);
    table.add("SDKEnableForceUpdate", false);
    table.add("SDKEnableNoInternetCheck", hub.EnableNoInternetCheck);
    // With a threshold of zero the session check passes from the first session on.
    table.add("SDKSessionNumberToShowOpenAdFrom", int64_t(0));
    table.add("SDKareIntertitialsAdmob", false);
    table.add("SDKareRewardedAdmob", false);
    table.add("isRVInterAdmob", false);
    table.add("isBannerCollapseable", false);
    table.add("LogAdRequests", logAdRequests);
    table.add("LogBannerAdData", logBannerAdData);
    table.add("SDKEnableAdBreak", false);
    table.add("SDKAdBreakTimer", int64_t(60));
    return table;
}

void FirebaseManager::callFirebaseCustomDefaults() {
    if (customRemoteValuesFuntion) customRemoteValuesFuntion(defaults);
    log("Custom Default Values Set.");
}

void FirebaseManager::onDefaultsSet() {
    // Set before the fetch is sent, so from here events go out and the getters ask the service,
    // even though the newest remote values may not have arrived yet.
    _FirebaseOkToUse = true;
    log("Firebase is ready");
    HubState* hub = HubState::Instance(engine_);
    if (!hub) return;
    if (!hub->GetValuesFromFirebase) {
        // Nothing else would move the start-up on: the app would stay in the
        // splash scene, and attribution would never start.
        log("Remote values are not fetched: GetValuesFromFirebase is off.");
        // Passes true because the service itself works; it is just the fetch that is switched off.
        finishStart(*hub, true);
        return;
    }
    RemoteConfigSdk::of(engine_).fetch(
        kCacheExpiration, onMainThread([this](const FetchResult& r) { onFetched(r); }));
}

void FirebaseManager::onFetched(const FetchResult& fetchTask) {
    // A failed fetch is applied all the same: the active values are those of an
    // earlier fetch, or the defaults.
    if (!fetchTask.success)
        log("Remote values could not be fetched (" + fetchTask.error +
            "); the active values are applied.");
    RemoteConfigSdk::of(engine_).activate(
        onMainThread([this, fetchTask](bool) { FetchComplete(fetchTask); }));
}

void FirebaseManager::FetchComplete(const FetchResult& /*fetchTask: applied either way*/) {
    HubState* hub = HubState::Instance(engine_);
    if (!hub) {
        Log::get().error("remote configuration: there is no hub to apply the values to");
        return;
    }
    // The values read below are the active ones, so this must run after activate has answered. The
    // hub fields are written before the game's callback, the test units and the ad start further
    // down, which rely on them.
    RemoteConfigSdk& rc = RemoteConfigSdk::of(engine_);
    hub->EnableLogs = rc.getBool("SDKEnableLogs");
    hub->DoubleBannerAds = rc.getBool("SDKDoubleBannerAds");
    hub->EnableOpenAds = rc.getBool("SDKEnableOpenAds");
    hub->ShowMultipleOpenAds = rc.getBool("SDKMultipleOpenAds");
    hub->EnableQualityControl = rc.getBool("SDKEnableQualityControl");
    hub->adTimerInter = narrow(rc.getLong("SDK_adTimerInter"));
    hub->isBannerAdaptive = rc.getBool("SDKisBannerAdaptive");
    hub->enableFirebaseLogs = rc.getBool("SDKEnableFirebaseLogs");
    hub->maxWaitToShowOpenAd = float(narrow(rc.getLong("SDKmaxWaitToShowOpenAd")));
    hub->UserReviewLevelNo = narrow(rc.getLong("UserReviewLevelNo"));
    hub->isBannerAdmob = rc.getBool("SDKisBannerAdmob");
    hub->isOpenAdsAdmob = rc.getBool("SDKisOpenAdsAdmob");
    hub->isTestModeEnabled = rc.getBool("SDKTestMode");
    hub->EnableNoInternetCheck = rc.getBool("SDKEnableNoInternetCheck");
    SDKSessionNumberToShowOpenAdFrom = narrow(rc.getLong("SDKSessionNumberToShowOpenAdFrom"));
    hub->areIntertitialsAdmob = rc.getBool("SDKareIntertitialsAdmob");
    hub->areRewardedAdmob = rc.getBool("SDKareRewardedAdmob");
    bool* review = hub->inAppReviewSwitch();
    // Written through the pointer when the switch exists. The copy on the next line is for the
    // summary log and reads false when there is no switch.
    if (review) *review = rc.getBool("SDKEnableInAppReview");
    bool enableInAppReview = review && *review;
    hub->isRVInterAdmob = rc.getBool("isRVInterAdmob");
    hub->isBannerCollapseable = rc.getBool("isBannerCollapseable");
    logAdRequests = rc.getBool("LogAdRequests");
    logBannerAdData = rc.getBool("LogBannerAdData");
    hub->EnableAdBreak = rc.getBool("SDKEnableAdBreak");
    hub->AdBreakTimer = narrow(rc.getLong("SDKAdBreakTimer"));
    hub->EnableForceUpdate = rc.getBool("SDKEnableForceUpdate");

    // Called once the hub's fields hold the remote values and before ads are started, so the game
    // can read settled settings and its changes still take effect in time.
    if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();

    log("FirebaseFetchData:Complete: EnableLogs:" + boolText(hub->EnableLogs) + " TestMode:" +
        boolText(hub->isTestModeEnabled) + " MoreBanner: " + boolText(hub->DoubleBannerAds) +
        " MultipleOpenAds: " + boolText(hub->ShowMultipleOpenAds) +
        " QC: " + boolText(hub->EnableQualityControl) + " OAds:" + boolText(hub->EnableOpenAds) +
        "AdTimer: " + std::to_string(hub->adTimerInter) + "S isBannerAdaptive" +
        boolText(hub->isBannerAdaptive) +
        " enableFirebaseLogs:" + boolText(hub->enableFirebaseLogs) + " maxWaitToShowOpenAd:" +
        decimalText(hub->maxWaitToShowOpenAd) + " EnableReview:" + boolText(enableInAppReview) +
        " UserReviewLevelNo:" + std::to_string(hub->UserReviewLevelNo) + " isBannerAdmob:" +
        boolText(hub->isBannerAdmob) + " areRewardedAdmob:" + boolText(hub->areRewardedAdmob) +
        " areRVInterAdmob:" + boolText(hub->isRVInterAdmob) + " areIntertitialsAdmob:" +
        boolText(hub->areIntertitialsAdmob) + " isOpenAdsAdmob:" + boolText(hub->isOpenAdsAdmob) +
        " ForceUpdate:" + boolText(hub->EnableForceUpdate) +
        " EnableNoInternetCheck:" + boolText(hub->EnableNoInternetCheck) +
        " SessionNumberToShowOpenAdFrom:" + std::to_string(SDKSessionNumberToShowOpenAdFrom) +
        " isBannerCollapseable:" + boolText(hub->isBannerCollapseable) + " logAdRequests:" +
        boolText(logAdRequests) + " logBannerAdData:" + boolText(logBannerAdData) +
        " EnableAdBreak:" + boolText(hub->EnableAdBreak) +
        " AdBreakTimer:" + std::to_string(hub->AdBreakTimer));

    // The unit IDs must be replaced before the open-ad flow starts below, otherwise the first
    // request could still use a live unit.
    if (hub->isTestModeEnabled) {
        // The Admob network's public test units; the Max units stay.
        hub->AdmobBannerID = "ca-app-pub-3940256099942544/6300978111";
        hub->AdmobBigBannerID = "ca-app-pub-3940256099942544/6300978111";
        hub->AdmobOpenAdID = "ca-app-pub-3940256099942544/3419835294";
        hub->AdmobInterID = "ca-app-pub-3940256099942544/1033173712";
        hub->AdmobRVideoID = "ca-app-pub-3940256099942544/5224354917";
        hub->AdmobRVInterID = "ca-app-pub-3940256099942544/5354046379";
    }

    // So that the interstitial time rule lets the first interstitial through at once.
    hub->lastAdShownTime -= std::chrono::seconds(hub->adTimerInter);
    log("Setting LAST at Fetch Complete.");

    // True is certain here: FetchComplete is reached only after the dependency check has
    // succeeded.
    Quorvex_AppsFlyer::Instance(engine_)->initAppsFlyer(true);
    // Depends on the remote value copied above, so it cannot move ahead of the reads.
    if (hub->isRVInterAdmob) hub->enabelRVInterAds();
    hub->startOpenAdFlow();
    hub->isInternetAvailable();
}

// The shorter ending for a run that applies no remote values, either because the dependencies
// failed or because fetching is off. The hub's fields and lastAdShownTime are left as they were,
// so the first interstitial may have to wait out its usual interval.
void FirebaseManager::finishStart(HubState& hub, bool firebaseAvailable) {
    hub.startOpenAdFlow();
    hub.isInternetAvailable();
    Quorvex_AppsFlyer::Instance(engine_)->initAppsFlyer(firebaseAvailable);
}

int64_t FirebaseManager::getRemoteLong(std::string_view key, int64_t DefaultValue) {
    // DefaultValue counts only until the service is ready. After that the service's answer is
    // returned as it stands, so a key that needs a particular fallback should be added to the
    // defaults through the game's callback. The other three getters follow the same rule.
    if (!_FirebaseOkToUse) return DefaultValue;
    int64_t value = RemoteConfigSdk::of(engine_).getLong(key);
    log("Getting Remote Value for Key: " + std::string(key) + " Value:" + std::to_string(value));
    return value;
}

bool FirebaseManager::getRemoteValuebool(std::string_view key, bool DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    bool value = RemoteConfigSdk::of(engine_).getBool(key);
    log("Getting Remote Value for Key: " + std::string(key) + " Value:" + boolText(value));
    return value;
}

double FirebaseManager::getValueDouble(std::string_view key, double DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    double value = RemoteConfigSdk::of(engine_).getDouble(key);
    log("Getting Remote Value for Key: " + std::string(key) + " Value:" + decimalText(value));
    return value;
}

std::string FirebaseManager::getValueString(std::string_view key, std::string_view DefaultValue) {
    if (!_FirebaseOkToUse) return std::string(DefaultValue);
    std::string value = RemoteConfigSdk::of(engine_).getString(key);
    log("Getting Remote Value for Key: " + std::string(key) + " Value:" + value);
    return value;
}

// Must be called before the dependency check is answered for the defaults function to be used, and
// before FetchComplete for the other one. A later call replaces both functions together.
void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(
    CustomDefaultsFunction _customRemoteValuesFuntion,
    std::function<void()> GameLogicRemoteValuesFuntion) {
    customRemoteValuesFuntion = std::move(_customRemoteValuesFuntion);
    setGameLogicRemoteValuesFuntion = std::move(GameLogicRemoteValuesFuntion);
}

void FirebaseManager::updateSessionNumber() {
    HubState* hub = HubState::Instance(engine_);
    int current = hub ? hub->SDKsessionNumber : 0;
    // The stored count wins, and the hub's number is used when nothing is stored. A stored 4
    // becomes 5; with no entry and a hub value of 0 the first session is 1. The saturating add
    // holds the count at the largest int instead of wrapping to a negative number, which would
    // fail the open-ad session check.
    int session = saturatingAdd(engine_.store().getInt("SDKsessionNumber", current), 1);
    if (hub) hub->SDKsessionNumber = session;
    engine_.store().setInt("SDKsessionNumber", session);
    log("User Session No is " + std::to_string(session));
}

bool FirebaseManager::shouldShowOpenAdsBasedOnSessionNo() {
    HubState* hub = HubState::Instance(engine_);
    // With a threshold of 3, sessions 1 and 2 return false and session 3 returns true. A missing
    // hub counts as session 0, which passes while the threshold is 0.
    bool show = (hub ? hub->SDKsessionNumber : 0) >= SDKSessionNumberToShowOpenAdFrom;
    log(show ? "Session Check Matched for OpenAds. Should Show OpenAds."
             : "OpenAds are Disabled because of Session Numbers.");
    return show;
}

// ---- Analytics -------------------------------------------------------------------

bool FirebaseManager::customEventsOn() {
    HubState* hub = HubState::Instance(engine_);
    // Without a hub the switch cannot be read, and custom events count as enabled.
    if (hub && !hub->enableFirebaseLogs) {
        log("Firebase Custom Logs are Disabled. No Custom event will be logged.");
        return false;
    }
    return true;
}

bool FirebaseManager::ready(std::string_view notReadyMessage) {
    // Logs on each refused event, so callers test customEventsOn first and a disabled event leaves
    // one message rather than two.
    if (!_FirebaseOkToUse) log(notReadyMessage);
    return _FirebaseOkToUse;
}

// Checks nothing itself; the callers must have tested readiness before they get here.
void FirebaseManager::send(std::string_view eventName, std::vector<AnalyticsParameter> parameters) {
    AnalyticsSdk::of(engine_).logEvent(eventName, std::move(parameters));
}

void FirebaseManager::logEvent(std::string_view eventName) {
    if (!customEventsOn() || !ready(kNotReadySimple)) return;
    send(eventName, {});
    log("FBEvent Loged: " + std::string(eventName));
}

void FirebaseManager::logEventWithStringValueParameter(std::string_view eventName,
                                                       std::string_view parameterName,
                                                       std::string_view parameterValue) {
    if (!customEventsOn() || !ready(kNotReadySimple)) return;
    // An event with an incomplete parameter is still counted, but goes out bare and without the
    // confirmation line below.
    if (parameterName.empty() || parameterValue.empty()) {
        send(eventName, {});
        return;
    }
    send(eventName, {text(std::string(parameterName), std::string(parameterValue))});
    log("FBEvent Loged Parameterized: " + std::string(eventName) + " " +
        std::string(parameterName) + " " + std::string(parameterValue));
}

void FirebaseManager::logEventWithIntValueParameter(std::string_view eventName,
                                                    std::string_view parameterName,
                                                    int parameterValue) {
    if (!customEventsOn() || !ready(kNotReadySimple)) return;
    // Just the name is tested, since 0 is a valid value and is sent like any other number.
    if (parameterName.empty()) {
        send(eventName, {});
        return;
    }
    send(eventName, {integer(std::string(parameterName), parameterValue)});
    log("FBEvent Loged Parameterized: " + std::string(eventName) + " " +
        std::string(parameterName) + " " + std::to_string(parameterValue));
}

void FirebaseManager::logLevelProgression(LevelStatus levelStatus, LevelType levelType,
                                          int LevelNumber, LevelFailReason levelFailReason) {
    log("ProgressionEvent::" + name(levelStatus) + ":" + name(levelType) + ":" +
        std::to_string(LevelNumber) + ": " + name(levelFailReason));
    // Before the gates: later ad events carry the level even when this one is held back.
    currentLevelNumber = LevelNumber;
    currentLevelStatus = name(levelStatus);
    currentLevelType = name(levelType);
    if (!customEventsOn() || !ready(kNotReadyEvent)) return;
    // The status name serves as the event name, so a finished level arrives as "LevelComplete"
    // with its type, number and fail reason as parameters.
    send(currentLevelStatus,
         {text("LevelType", currentLevelType), integer("LevelNo", currentLevelNumber),
          text("LevelFailReason", name(levelFailReason))});
}

void FirebaseManager::logPowerUpUsage(PowerUpNames PowerUpNameStanderdized,
                                      std::string_view powerUpNameAsPerGame) {
    // The two gates are split around the log line: a use is still written to the log while the
    // service is not ready, but not when custom events are switched off.
    if (!customEventsOn()) return;
    log("PowerUp Used::: " + name(PowerUpNameStanderdized) +
        ":::" + std::string(powerUpNameAsPerGame) +
        "LevelNo:" + std::to_string(currentLevelNumber) + "LevelType:" + currentLevelType);
    if (!ready(kNotReadyEvent)) return;
    // Level type and number come from the latest logLevelProgression call, so the game must report
    // a level before its power-ups for them to be matched correctly.
    send("PowerUpUsed",
         {text("LevelType", currentLevelType), integer("LevelNo", currentLevelNumber),
          text("StandardPowerUpName", name(PowerUpNameStanderdized)),
          text("GamePowerUpName", std::string(powerUpNameAsPerGame))});
}

// Shared by both ad networks so that their events have the same fields and can be compared.
// Revenue is a variant: a number where the network supplied one, the text "N.A" otherwise.
std::vector<AnalyticsParameter> FirebaseManager::adDataParameters(
    std::string placeholder, std::string adSource, std::string adPlatform, std::string adUnitName,
    std::string currency, AnalyticsParameter::Value revenue, AdFormats adFormat) const {
    return {text("Placeholder", std::move(placeholder)),
            integer("LevelNo", currentLevelNumber),
            text("AdSource", std::move(adSource)),
            text("AdPlatform", std::move(adPlatform)),
            text("AdUnitName", std::move(adUnitName)),
            text("Currency", std::move(currency)),
            {"Revenue", std::move(revenue)},
            integer("LevelNo", currentLevelNumber),
            text("LevelType", currentLevelType),
            text("AdFormat", name(adFormat))};
}

void FirebaseManager::logMaxAdData(AdStatus adStatus, AdFormats adFormat,
                                   std::string_view placeholderName, const MaxAdInfo* maxAdData) {
    if (!customEventsOn()) return;
    // The two filters read remote switches and drop high-volume events before readiness is tested.
    // A banner request must pass both of them, while a paid interstitial passes neither test's
    // condition and goes on.
    if (adStatus == AdStatus::AdRequest && !logAdRequests) {
        log("Not logging ADREQUESTS to FB");
        return;
    }
    if (adFormat == AdFormats::Banner && !logBannerAdData) {
        log("Not logging BannerAd Data to FB");
        return;
    }
    if (!ready(kNotReadyEvent)) return;
    // A request is made before there is an ad to describe, so maxAdData may be null here and is
    // not read. Clicks and paid events need it and stop at the check below.
    if (adStatus == AdStatus::AdRequest) {
        send(name(adStatus),
             adDataParameters("N.A", "N.A", "Max", "N.A", "USD", std::string("N.A"), adFormat));
        log("Max Request Data Log Successful");
        return;
    }
    if (!maxAdData) {
        log("Critical Issue Found, Max Data is Null and AdStatus is no Requesting. Check "
            "Integration.");
        return;
    }
    // MAX reports revenue in US dollars, so the currency is fixed and the amount is passed on
    // without conversion.
    send(name(adStatus),
         adDataParameters(placeholderOrNone(placeholderName), maxAdData->NetworkName, "Max",
                          maxAdData->AdUnitIdentifier, "USD", maxAdData->Revenue, adFormat));
    log("Max Ad Data Log Successful");
}

void FirebaseManager::logAdmobData(AdStatus adStatus, AdFormats adFormat,
                                   std::string_view placeholderName,
                                   const AdmobAdValue* admobData) {
    if (!customEventsOn() || !ready(kNotReadyEvent)) return;
    std::string placeholder = placeholderOrNone(placeholderName);
    // Requests and clicks have no value to report, so admobData is ignored and may be null. The
    // logAdRequests and logBannerAdData switches are not consulted on this path.
    if (adStatus != AdStatus::AdPaid) {
        send(name(adStatus), adDataParameters(placeholder, "N.A", "Admob", "N.A", "N.A",
                                              std::string("N.A"), adFormat));
    } else if (admobData) {
        // Here the currency comes with the value, and admobRevenue turns the millionths into whole
        // units so that the figure is on the same scale as the MAX one.
        send(name(adStatus),
             adDataParameters(placeholder, "N.A", "Admob", "N.A", admobData->CurrencyCode,
                              admobRevenue(*admobData), adFormat));
    } else {
        // A paid event without its value would report a revenue that is not there.
        log("Critical Issue Found, Admob Data is Null and AdStatus is Paid. Check Integration.");
        return;
    }
    log("Admob Ad Data Log Successful");
}

void FirebaseManager::logMaxAdImpression(const MaxAdInfo& maxAdData) {
    // Tests readiness alone, not customEventsOn, so impression revenue is still reported when the
    // hub has custom events turned off. The event and parameter names are those Firebase expects
    // for ad revenue and must keep their exact spelling.
    if (!_FirebaseOkToUse) return;
    send("ad_impression", {text("ad_platform", "AppLovin"),
                           text("ad_source", maxAdData.NetworkName),
                           text("ad_unit_name", maxAdData.AdUnitIdentifier),
                           text("ad_format", maxAdData.AdFormat),
                           {"value", maxAdData.Revenue},
                           text("currency", "USD")});
}

void FirebaseManager::logFirstSessionImpression(AdFormats adFormat) {
    HubState* hub = HubState::Instance(engine_);
    // Session 0, before updateSessionNumber has run, counts as the first session as well. Without
    // a hub the session is unknown and nothing is logged.
    if (!hub || hub->SDKsessionNumber > 1) return;
    switch (adFormat) {
    case AdFormats::Banner:
    // Both banner shapes are counted under one event. The events go through logEvent, so the
    // custom-event switch and the readiness test still apply.
    case AdFormats::MedRect:
        return logEvent("D0_Banner_Imp");
    case AdFormats::Interestitial:
        return logEvent("D0_Inter_Imp");
    case AdFormats::RewardedVideo:
        return logEvent("D0_RV_Imp");
    case AdFormats::OpenAd:
        return logEvent("D0_OpenAd_Imp");
    // Listed without an event so that the switch names this format explicitly and returns.
    case AdFormats::RewardedInterestitial:
        return;
    }
}

} // namespace gyrix
