/*
 * Runs the network-independent part of app-open advertising: a timed wait in the splash scene, the
 * start-up decision, putting an ad on screen and tidying up after it. Much of the work is asked
 * for through boolean requests, which Update clears and carries out on a later pass, so a network
 * handler can return quickly. At start-up the scene wait begins first; then its timeout, a refusal
 * or a load result releases the main scene. Showing hides the banners, pauses briefly and calls
 * the subclass, whose handlers then report back through displayed, dismissed or failedToPresent.
 */
#include "ads/OpenAdsManager.h"

#include "ads/AdmobBanners.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MaxBanners.h"
#include "ads/RVManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/state/HubState.h"

#include <chrono>

namespace gyrix {

namespace {

constexpr double kValidHours = 4.0;       // an app-open ad is shown only while younger
constexpr double kResumeSpacing = 30.0;   // seconds since the last full-screen ad
constexpr float kShowDelaySeconds = 0.2f; // real time between the show call and the show

std::string boolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

OpenAdsManager::OpenAdsManager() {
    // Gives IsOpenAdAvailable a starting point for the age before the first load; with no current
    // engine the default value stays.
    if (Engine* engine = Engine::current()) loadTime = engine->clock().utcNow();
}

// A companion of the hub for the whole run. A splash scene loaded again
// brings a second manager of the kind, whose handlers would count every
// network event twice: it goes at once.
void OpenAdsManager::Awake() {
    // The managers of both networks derive from this class, so the search can return both;
    // comparing typeName keeps them from removing each other. The first match in the list stays,
    // and a later one of the same type leaves before it is marked to survive scene loads.
    for (OpenAdsManager* manager : engine().findObjectsOfType<OpenAdsManager>())
        if (manager->typeName() == typeName()) {
            if (manager != this) return engine().destroy(*this);
            break;
        }
    engine().dontDestroyOnLoad(gameObject());
}

// The result is dereferenced without a null test, so a HubState must be loaded whenever a method
// here asks for it.
HubState& OpenAdsManager::hub() const {
    return *HubState::Instance(engine());
}

bool OpenAdsManager::inSplashScene() const {
    return hub().currentActiveSceneName == hub().SplashSceneName;
}

void OpenAdsManager::log(std::string_view msg) {
    hub().log(msg);
}

std::string OpenAdsManager::floatText(float value) {
    return shortestText(value);
}

// RVManager picks its network from the same hub flag, so the test here decides only when the first
// load goes out: not before the network that serves the format is ready.
void OpenAdsManager::loadFirstAdmobAds() {
    HubState& h = hub();
    if (h.areIntertitialsAdmob)
        if (InterestitialsManager* inters = InterestitialsManager::Instance(engine()))
            inters->loadInterestitials();
    if (h.areRewardedAdmob)
        if (RVManager* rewarded = RVManager::Instance(engine())) rewarded->loadRewardedVideoAds();
    // Absent while its object is inactive (rewarded interstitials not switched on).
    if (h.isRVInterAdmob)
        if (AdmobRVInter* rvInter = AdmobRVInter::Instance(engine())) rvInter->loadAdmobRVInter();
}

// The complement of loadFirstAdmobAds. With areRewardedAdmob true and areIntertitialsAdmob false,
// Admob's readiness loads the rewarded video and Max's readiness loads the interstitial, so
// neither is requested twice.
void OpenAdsManager::loadFirstMaxAds() {
    HubState& h = hub();
    if (!h.areIntertitialsAdmob)
        if (InterestitialsManager* inters = InterestitialsManager::Instance(engine()))
            inters->loadInterestitials();
    if (!h.areRewardedAdmob)
        if (RVManager* rewarded = RVManager::Instance(engine())) rewarded->loadRewardedVideoAds();
}

// ---- The per-frame step ------------------------------------------------------------

void OpenAdsManager::Update() {
    // Each flag is cleared before its step runs, so a request raised by the step itself is kept.
    // For example, showOpenAds without an ad sets flg_LoadOpenAd, whose block has already passed,
    // and the load goes out on the next frame.
    if (OpenAdDismissed) {
        OpenAdDismissed = false;
        if (hub().OpenAdBG) hub().OpenAdBG->setActive(false);
    }
    if (CallFromFirebase_StartOpenAdFuntionality) {
        CallFromFirebase_StartOpenAdFuntionality = false;
        // The wait starts before the network does, so the splash scene has its time limit whatever
        // the initialisation answers.
        startSceneWaitRoutine();
        InternalOpeanAdOnStartup();
    }
    if (flg_LoadOpenAd) {
        flg_LoadOpenAd = false;
        LoadOpenAds();
    }
    if (flg_showOpenAd) {
        flg_showOpenAd = false;
        showOpenAds();
    }
    // Stands above the shouldSetMainMenu block so that the release happens in this same frame.
    // After a start-up load flg_showOpenAd is set too: the show is started first, and the main
    // scene is released while its 0.2 s delay is still running.
    if (flg_stopSceneWaitRoutines) {
        flg_stopSceneWaitRoutines = false;
        if (AdWaitRoutine) StopRoutine(AdWaitRoutine);
        shouldSetMainMenu = true;
        reportStartTime();
    }
    if (shouldSetMainMenu) {
        shouldSetMainMenu = false;
        hub().setMainmenuScene();
    }
}

// ---- The start-up flow ---------------------------------------------------------------

void OpenAdsManager::startSceneWaitRoutine() {
    AdWaitRoutine = StartRoutine(MaxWaitToSwitchScenes());
}

void OpenAdsManager::stopSceneWaitRoutines() {
    if (AdWaitRoutine) StopRoutine(AdWaitRoutine);
}

Routine OpenAdsManager::MaxWaitToSwitchScenes() {
    const float wait = hub().maxWaitToShowOpenAd;
    co_await WaitForSeconds{wait};
    // If the splash scene has already been left by another path, the timeout neither releases nor
    // reports anything.
    if (!inSplashScene()) co_return;
    log("Scene Switched after Waiting for Ad. " + FirebaseManager::decimalText(wait) + "S");
    shouldSetMainMenu = true;
    reportStartTime();
}

void OpenAdsManager::reportStartTime() {
    // The scene wait and a late load result may both release the main scene;
    // the start-up took as long as the first of them says.
    if (startTimeReported_) return;
    startTimeReported_ = true;
    auto elapsed = engine().clock().utcNow() - hub().SDKStartTime;
    // The cast cuts off fractions: 7.9 seconds are reported as 7.
    FirebaseManager::Instance(engine())->logEventWithIntValueParameter(
        "SDKStartTime", "Seconds",
        int(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
}

// A refusal releases the splash scene at once. A missing ad leaves the scene wait running and
// requests a load, so loadSucceeded, loadFailed or the timeout ends the wait; only this path sets
// startUpMark.
void OpenAdsManager::startUpDecision(bool& startUpMark) {
    if (!hub().EnableOpenAds) {
        if (inSplashScene()) {
            flg_stopSceneWaitRoutines = true;
            log("Open Ads are disabled. Cannot Show.");
        }
        return;
    }
    if (!FirebaseManager::Instance(engine())->shouldShowOpenAdsBasedOnSessionNo()) {
        // shouldShowOpenAdsBasedOnSessionNo has said why.
        if (inSplashScene()) flg_stopSceneWaitRoutines = true;
        return;
    }
    if (!IsOpenAdAvailable()) {
        flg_LoadOpenAd = true;
        startUpMark = true;
        log("Call sent to load OpenAds.");
    }
    // An ad already available is not shown at start-up: the scene wait releases.
}

void OpenAdsManager::loadFailed(std::string_view message) {
    log("Failed to load the open ad. (reason: {0}) " + std::string(message));
    if (inSplashScene()) flg_stopSceneWaitRoutines = true;
}

void OpenAdsManager::loadSucceeded() {
    loadTime = engine().clock().utcNow();
    // A load that arrives after the splash scene was left, or after the one start-up show, only
    // renews loadTime; the ad is then held for a later show call.
    if (inSplashScene() && !openAdIsShownOnceOnStart) {
        flg_stopSceneWaitRoutines = true;
        openAdIsShownOnceOnStart = true;
        flg_showOpenAd = true;
    }
}

// ---- Showing ---------------------------------------------------------------------------

bool OpenAdsManager::IsOpenAdAvailable() {
    const bool held = adHeld();
    // Fractional hours, so the limit is exact: an ad loaded at 10:00 is 3.98 hours old at 13:59
    // and available, but at 14:00 it is 4.0 and no longer passes.
    const double hours =
        std::chrono::duration<double, std::ratio<3600>>(engine().clock().utcNow() - loadTime)
            .count();
    log("IsOpenAdAvailable Values: " + FirebaseManager::decimalText(hours) +
        (held ? "OpenAd is not Null." : "OpenAd is Null."));
    return held && hours < kValidHours;
}

void OpenAdsManager::showOpenAds() {
    // A missing or expired ad turns the show call into a load request, and the call itself is not
    // repeated.
    if (!IsOpenAdAvailable()) {
        flg_LoadOpenAd = true;
        log("Open Ad is not Available at the moment.");
        return;
    }
    log("Open Ad Show call Started.");
    if (isShowingOpenAd) {
        log("Open Ad Not Available, Already Showing. Returning.");
        return;
    }
    hideBannersForAd();
    StartRoutine(showOpenAdInternalRoutine(kShowDelaySeconds));
}

void OpenAdsManager::hideBannersForAd() {
    HubState& h = hub();
    // The marks record which banners were up, so showHiddenBanners brings back those and no
    // others.
    if (h.bannerBeingShown) {
        h.OpenAdCheck_BannerBeingShown = true;
        h.hideBanner();
    }
    if (h.BigbannerBeingShown) {
        h.OpenAdCheck_BigBannerBeingShown = true;
        h.hideBigBanner();
    }
}

void OpenAdsManager::showHiddenBanners() {
    HubState& h = hub();
    AdmobBanners* admob = AdmobBanners::Instance(engine());
    MaxBanners* max = MaxBanners::Instance(engine());
    if (!admob || !max) return; // without the banner managers no banner was hidden
    // Clearing the mark first makes the restoration happen once per hiding, even if both a failure
    // and a close are reported.
    if (h.OpenAdCheck_BannerBeingShown) {
        h.OpenAdCheck_BannerBeingShown = false;
        h.ShowBanner(h.Placeholder_Banner, admob->CurrentSimpleBannerSize,
                     admob->CurrentSimpleBannerPosition, max->CurrentSimpleBannerPosition,
                     h._collapseableBanner, h._adaptiveBanner);
    }
    if (h.OpenAdCheck_BigBannerBeingShown) {
        h.OpenAdCheck_BigBannerBeingShown = false;
        h.showBigBanner(h.Placeholder_BigBanner, admob->CurrentBigBannerPosition,
                        max->CurrentBigBannerPosition);
    }
}

Routine OpenAdsManager::showOpenAdInternalRoutine(float delay) {
    co_await WaitForSecondsRealtime{delay};
    showOpenAdInternal();
}

void OpenAdsManager::displayed() {
    isShowingOpenAd = true;
    log("Displayed app open ad");
}

void OpenAdsManager::dismissed(std::string_view lastLog) {
    log("Closed app open ad");
    isShowingOpenAd = false;
    HubState& h = hub();
    const UtcTime now = engine().clock().utcNow();
    if (flg_temp) {
        // The start-up ad: the first interstitial may follow at once.
        flg_temp = false;
        // With adTimerInter at 40, a close at 12:00:00 is stored as 11:59:20, as if the interval
        // had already passed.
        h.lastAdShownTime = now - std::chrono::seconds(h.adTimerInter);
        if (!lastLog.empty()) log(std::string(lastLog) + "if ");
    } else {
        // Storing the close time also holds back the resume rule, which needs more than 30 seconds
        // since this moment.
        h.lastAdShownTime = now;
        if (!lastLog.empty()) log(std::string(lastLog) + "else ");
    }
    showHiddenBanners();
    OpenAdDismissed = true;
    // delayLoadCall only raises flg_LoadOpenAd, so the next ad is requested by the Update that
    // follows the one-second delay.
    if (h.ShowMultipleOpenAds) Invoke("delayLoadCall", 1.0f);
}

void OpenAdsManager::failedToPresent(std::string_view message) {
    log("Failed to present the ad (reason: {0}) " + std::string(message));
    // lastAdShownTime is left alone: an ad that never appeared does not count towards the spacing
    // between ads.
    showHiddenBanners();
    if (inSplashScene()) flg_stopSceneWaitRoutines = true;
    OpenAdDismissed = true;
}

// ---- The resume rule -------------------------------------------------------------------

void OpenAdsManager::checkForOpenAdsOnStateChanged(bool focus) {
    HubState& h = hub();
    if (focus && h.ShowMultipleOpenAds && shouldShowOpenAdOnAppStateChanged() &&
        !h.AdShowingAtTheMoment) {
        flg_showOpenAd = true;
        h.Placeholder_OpenAd = "OnResume";
        log("Showing OpenAd on State Changed.");
        return;
    }
    // The rule is evaluated again for the line, with its own log lines.
    log("Cannot Show Open Ads on State Changed." + boolText(h.ShowMultipleOpenAds) + " : " +
        boolText(shouldShowOpenAdOnAppStateChanged()) + " : " + boolText(!h.AdShowingAtTheMoment));
}

bool OpenAdsManager::shouldShowOpenAdOnAppStateChanged() {
    HubState& h = hub();
    const double since =
        std::chrono::duration<double>(engine().clock().utcNow() - h.lastAdShownTime).count();
    log("Pause OpenAds Value is:" + boolText(h.isOpenAdsPaused()) +
        " & LastAdShow Time: " + FirebaseManager::decimalText(since));
    // The comparison is strict, so exactly 30 seconds is still too soon. The session rule is asked
    // last, and only when the time and pause tests have passed.
    return since > kResumeSpacing && !h.isOpenAdsPaused() &&
           FirebaseManager::Instance(engine())->shouldShowOpenAdsBasedOnSessionNo();
}

} // namespace gyrix
