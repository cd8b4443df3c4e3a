/*
 * Runs the app's start-up and is the single entry point for ads, consent, analytics, remote
 * values, reviews and app updates. Start resets the switches, counts the session and sets two
 * tracks going: the main scene loads in the background with its activation held back, and the
 * consent exchange either raises a flag that Update turns into Firebase initialisation or, when
 * ads are refused, releases the main scene. Ads wait for initQuorvex; after it the show methods
 * pass their gates and hand the request to a format's manager, with switches on the hub choosing
 * between Admob and Max where both serve it. One registered hub survives scene loads and holds
 * this shared state.
 */
#include "hub/Quorvex.h"

#include "ads/AdmobBanners.h"
#include "ads/AdmobOpenAds.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MaxBanners.h"
#include "ads/MaxOpenAds.h"
#include "ads/RVManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/AdPacing.h"
#include "hub/GooglePlayReviewManager.h"
#include "hub/NoInternetDialog.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/state/ServiceSettings.h"
#include "sdk/AppUpdateSdk.h"
#include "sdk/QualityControlBridge.h"
#include "sdk/ServiceAnswer.h"

namespace gyrix {

const FieldTableBase& Quorvex::fields() {
    // Built on the first call and shared by later ones. publicState reads through this table, so a
    // new member has to be registered here to appear in that answer.
    static const FieldTable<Quorvex> table =
        FieldTable<Quorvex>("The services hub: ads, remote configuration, analytics, consent and "
                            "reviews; every public field is also in the state's \"hub\".")
            .showFields()
            .field("SplashSceneName", &Quorvex::SplashSceneName, "the splash scene")
            .field("MainMenuSceneName", &Quorvex::MainMenuSceneName,
                   "the main scene, loaded in the background at start")
            .field("GetValuesFromFirebase", &Quorvex::GetValuesFromFirebase,
                   "fetch remote values once defaults are set")
            .field("EnableLogs", &Quorvex::EnableLogs, "`log` writes only while true")
            .field("DoubleBannerAds", &Quorvex::DoubleBannerAds, "simple and big banner together")
            .field("EnableOpenAds", &Quorvex::EnableOpenAds, "app-open ads allowed")
            .field("EnableNoInternetCheck", &Quorvex::EnableNoInternetCheck,
                   "the connectivity check may show its dialog")
            .field("Placeholder_Banner", &Quorvex::Placeholder_Banner,
                   "placement name of the simple banner")
            .field("Placeholder_BigBanner", &Quorvex::Placeholder_BigBanner,
                   "placement name of the big banner")
            .field("Placeholder_RVInter", &Quorvex::Placeholder_RVInter,
                   "placement name of the rewarded interstitial")
            .field("Placeholder_Inter", &Quorvex::Placeholder_Inter,
                   "placement name of the interstitial")
            .field("Placeholder_RV", &Quorvex::Placeholder_RV,
                   "placement name of the rewarded video")
            .field("Placeholder_OpenAd", &Quorvex::Placeholder_OpenAd,
                   "placement name of the app-open ad")
            .field("EnableBannerOnInit", &Quorvex::EnableBannerOnInit,
                   "show the simple banner at ad initialisation")
            .field("_collapseableBanner", &Quorvex::_collapseableBanner,
                   "collapsible argument of the last ShowBanner")
            .field("_adaptiveBanner", &Quorvex::_adaptiveBanner,
                   "adaptive argument of the last ShowBanner")
            .field("isChildDirected", &Quorvex::isChildDirected, "user under the age of consent")
            .field("AdmobOpenAdID", &Quorvex::AdmobOpenAdID, "Admob unit id of the app-open ad")
            .field("AdmobBannerID", &Quorvex::AdmobBannerID, "Admob unit id of the simple banner")
            .field("AdmobBigBannerID", &Quorvex::AdmobBigBannerID,
                   "Admob unit id of the big banner")
            .field("AdmobInterID", &Quorvex::AdmobInterID, "Admob unit id of the interstitial")
            .field("AdmobRVideoID", &Quorvex::AdmobRVideoID, "Admob unit id of the rewarded video")
            .field("AdmobRVInterID", &Quorvex::AdmobRVInterID,
                   "Admob unit id of the rewarded interstitial")
            .field("ApplovinOpenAdID", &Quorvex::ApplovinOpenAdID, "Max unit id of the app-open ad")
            .field("ApplovinBannerUnitID", &Quorvex::ApplovinBannerUnitID,
                   "Max unit id of the simple banner")
            .field("ApplovinBigBannerUnitID", &Quorvex::ApplovinBigBannerUnitID,
                   "Max unit id of the big banner")
            .field("ApplovoinInterestitialUnitID", &Quorvex::ApplovoinInterestitialUnitID,
                   "Max unit id of the interstitial")
            .field("ApplovoinRewardedVideoUnitID", &Quorvex::ApplovoinRewardedVideoUnitID,
                   "Max unit id of the rewarded video")
            .field("areIntertitialsAdmob", &Quorvex::areIntertitialsAdmob,
                   "interstitials from Admob (else Max)")
            .field("areRewardedAdmob", &Quorvex::areRewardedAdmob,
                   "rewarded videos from Admob (else Max)")
            .field("isBannerClicked", &Quorvex::isBannerClicked,
                   "a banner was clicked since the last focus change")
            .field("OpenAdBG", &Quorvex::OpenAdBG, "backdrop behind the start-up app-open ad")
            .field("RateUsDialog", &Quorvex::RateUsDialog, "the rate-us dialog")
            .field("NoInternetDialog", &Quorvex::NoInternetDialog, "the no-internet dialog")
            .field("AdShowingAtTheMoment", &Quorvex::AdShowingAtTheMoment,
                   "a full-screen ad is on screen")
            .field("EnableQualityControl", &Quorvex::EnableQualityControl,
                   "start \"QualityControl\" at ad initialisation")
            .field("currentActiveSceneName", &Quorvex::currentActiveSceneName,
                   "refreshed after every scene load")
            .state("lastAdShownTime", &Quorvex::lastAdShownTime, "time of the last full-screen ad")
            .field("adTimerInter", &Quorvex::adTimerInter,
                   "interstitial gap after a full-screen ad")
            .unit("s")
            .atLeast(0)
            .field("enableFirebaseLogs", &Quorvex::enableFirebaseLogs,
                   "analytics events may be sent")
            .field("AdsSDKInitialized", &Quorvex::AdsSDKInitialized, "initQuorvex has run")
            .field("UserReviewLevelNo", &Quorvex::UserReviewLevelNo,
                   "level at which the rate-us dialog is offered")
            .unit("level")
            .field("isBannerAdmob", &Quorvex::isBannerAdmob, "banners from Admob (else Max)")
            .field("isBannerAdaptive", &Quorvex::isBannerAdaptive,
                   "the simple banner may take the adaptive size")
            .field("isBannerCollapseable", &Quorvex::isBannerCollapseable,
                   "the simple banner may be collapsible")
            .field("bannerCalledBeforeInit", &Quorvex::bannerCalledBeforeInit,
                   "a banner was asked for before the ads were initialised")
            .field("isRVInterAdmob", &Quorvex::isRVInterAdmob,
                   "rewarded interstitials from AdmobRVInter")
            .field("bannerHideCallSent", &Quorvex::bannerHideCallSent,
                   "the simple banner was asked to hide")
            .field("bigBannerHideCallSent", &Quorvex::bigBannerHideCallSent,
                   "the big banner was asked to hide")
            .field("bannerBeingShown", &Quorvex::bannerBeingShown, "the simple banner is shown")
            .field("BigbannerBeingShown", &Quorvex::BigbannerBeingShown, "the big banner is shown")
            .field("isOpenAdsAdmob", &Quorvex::isOpenAdsAdmob,
                   "app-open ads (and the start-up flow) from Admob")
            .field("ShowMultipleOpenAds", &Quorvex::ShowMultipleOpenAds,
                   "app-open ads also on return from the background")
            .field("maxWaitToShowOpenAd", &Quorvex::maxWaitToShowOpenAd,
                   "longest wait for the start-up ad")
            .unit("s")
            .above(0)
            .field("isTestModeEnabled", &Quorvex::isTestModeEnabled, "test ad units, debug modes")
            .field("OpenAdCheck_BannerBeingShown", &Quorvex::OpenAdCheck_BannerBeingShown,
                   "the simple banner was shown when an app-open ad took the screen")
            .field("OpenAdCheck_BigBannerBeingShown", &Quorvex::OpenAdCheck_BigBannerBeingShown,
                   "the big banner was shown when an app-open ad took the screen")
            .field("EnableForceUpdate", &Quorvex::EnableForceUpdate,
                   "check for an app update at ad initialisation")
            .field("SDKInitCallSent", &Quorvex::SDKInitCallSent,
                   "set together with AdsSDKInitialized")
            .field("SDKsessionNumber", &Quorvex::SDKsessionNumber,
                   "number of the current session, from 1")
            .unit("sessions")
            .field("EnableAdBreak", &Quorvex::EnableAdBreak, "ad breaks allowed")
            .field("AdBreakTimer", &Quorvex::AdBreakTimer, "ad-break interval")
            .unit("s")
            .above(0)
            .state("SDKStartTime", &Quorvex::SDKStartTime, "when the hub started")
            .field("AdmobSDKInitialized", &Quorvex::AdmobSDKInitialized,
                   "the Admob SDK finished initialising")
            .field("RVInterObj", &Quorvex::RVInterObj,
                   "carries AdmobRVInter, inactive until enabelRVInterAds")
            // Read from the scene as the shipped default, never shown anywhere.
            .field("ApplovinSDKKey", &Quorvex::ApplovinSDKKey,
                   "the Max SDK key (a setting of the app's configuration overrides it)")
            .secret();
    return table;
}

nlohmann::json Quorvex::publicState() const {
    return fields().publicState(*this);
}

Quorvex* Quorvex::Instance() {
    // Quorvex is the one hub there is: the state's instance is this type.
    return static_cast<Quorvex*>(HubState::Instance());
}

Quorvex* Quorvex::Instance(Engine& engine) {
    return static_cast<Quorvex*>(HubState::Instance(engine));
}

// Awake asks the engine to destroy a second hub, but Start, Update and OnApplicationFocus still
// test this themselves, so that a duplicate does no work if one of them is called on it. With no
// hub registered at all, the answer is true as well.
bool Quorvex::isDuplicate() const {
    return _Instance.get(engine()) != this;
}

void Quorvex::Awake() {
    // The hub found by the search is registered, which need not be this object. That is why the
    // duplicate test follows as a separate step instead of being the else branch of this one.
    if (!_Instance.get(engine())) {
        _Instance.set(engine(), engine().findObjectOfType<Quorvex>());
        if (HubState* hub = _Instance.get(engine())) engine().dontDestroyOnLoad(hub->gameObject());
    }
    if (isDuplicate()) {
        // A splash scene loaded a second time brings a second hub: left running,
        // it would count the session again and start a second start-up.
        Log::get().error("Quorvex: a hub already exists; the second one on '" + gameObject().name +
                         "' is destroyed");
        // Leaving here also skips the lines below, so the second hub's companions are not carried
        // over into later scenes along with those of the hub that stays.
        engine().destroy(gameObject());
        return;
    }
    // The companions the hub refers to are used for the whole run, as it is.
    for (GameObject* companion :
         {OpenAdBG.get(), RateUsDialog.get(), NoInternetDialog.get(), RVInterObj.get()})
        if (companion) engine().dontDestroyOnLoad(*companion);
    // With no key configured, the value from the scene stays in place.
    if (auto key = ServiceSettings::of(engine()).text("ApplovinSDKKey")) ApplovinSDKKey = *key;
}

void Quorvex::Start() {
    if (isDuplicate()) return;
    log("Start Method Called.");
    SDKStartTime = engine().clock().utcNow();
    currentActiveSceneName = SplashSceneName;
    // The listener is registered under this object and its lambda uses a plain `this`, so the
    // subscription must not outlast the hub. OnDisable drops the object for that reason.
    sceneLoadedHook_ = std::make_shared<Object>();
    engine().scenes().addLoadedListener(sceneLoadedHook_.get(),
                                        [this](const SceneRecord& scene) { OnSceneLoaded(scene); });
    engine().app().sleepTimeout = -1;

    // These assignments replace whatever the scene gave the same fields, so their start values are
    // changed here and not in the scene. Fields missing from the list, such as EnableBannerOnInit,
    // isRVInterAdmob, isChildDirected and the placement names, keep their scene values.
    EnableNoInternetCheck = false;
    AdShowingAtTheMoment = false;
    DoubleBannerAds = false;
    EnableOpenAds = true;
    EnableQualityControl = false;
    lastAdShownTime = engine().clock().utcNow();
    adTimerInter = 0;
    isBannerAdmob = false;
    isBannerAdaptive = true;
    bannerCalledBeforeInit = false;
    UserReviewLevelNo = 3;
    enableFirebaseLogs = true;
    AdsSDKInitialized = false;
    bannerHideCallSent = bigBannerHideCallSent = bannerBeingShown = BigbannerBeingShown = false;
    isOpenAdsAdmob = false;
    ShowMultipleOpenAds = false;
    maxWaitToShowOpenAd = 10;
    isTestModeEnabled = true;
    OpenAdCheck_BannerBeingShown = OpenAdCheck_BigBannerBeingShown = false;
    EnableForceUpdate = false;
    SDKInitCallSent = false;

    // The field's own value serves as the default when nothing is stored yet. With 7 stored, this
    // run becomes session 8 and 8 is written back; at the largest int the count stays where it is
    // instead of wrapping to a negative number. The duplicate test at the top of Start keeps a
    // second hub from counting the same run twice.
    SDKsessionNumber =
        saturatingAdd(engine().store().getInt("SDKsessionNumber", SDKsessionNumber), 1);
    engine().store().setInt("SDKsessionNumber", SDKsessionNumber);
    log("User Session No is " + std::to_string(SDKsessionNumber));

    // Neither call blocks: the scene routine first waits a frame and the consent answers arrive
    // through callbacks. The two therefore finish in no fixed order, and code that releases the
    // main scene has to allow for a load that has not begun.
    StartRoutine(LoadSceneForMainMenu());
    startConsenting();
}

// Prepares the main scene without showing it. SceneSwitchasyncOperation is the handle the rest of
// the hub uses: null means that no load has begun, and setMainmenuScene later lets the loaded
// scene activate. If the scene is not registered the handle stays null, so ShowMainMenuOnceLoading
// goes on waiting.
Routine Quorvex::LoadSceneForMainMenu() {
    co_await NextFrame{};
    log("Call sent to load MainMenu");
    // A handle that is already set means a load is under way; a second one would replace it, and
    // the first would be left with nobody to release it.
    if (SceneSwitchasyncOperation) co_return;
    if (!engine().scenes().hasScene(MainMenuSceneName)) {
        Log::get().error("Quorvex: the main scene '" + MainMenuSceneName +
                         "' is not registered; the app stays in the splash scene");
        co_return;
    }
    SceneSwitchasyncOperation = engine().scenes().loadSceneAsync(MainMenuSceneName);
    // Held back right after the load is requested, before this routine gives up control, so the
    // main scene cannot replace the splash scene while consent and the start-up ad are still
    // pending.
    if (SceneSwitchasyncOperation) SceneSwitchasyncOperation->allowSceneActivation = false;
}

void Quorvex::Update() {
    if (isDuplicate()) return;
    // The consent callbacks raise this flag instead of calling Firebase themselves, so
    // initialisation runs from the hub's own frame update. Clearing it before the call gives one
    // initialisation per raise, and a raise made during the call is kept for the next frame.
    if (StartFirebaseInitialization) {
        StartFirebaseInitialization = false;
        FirebaseManager::Instance(engine())->InitializeFirebase();
    }
    if (flg_openGoogleReviewDialog) {
        // Cleared before the manager is looked up: reviewManager logs an error when there is none,
        // and a flag left standing would repeat that error each frame.
        flg_openGoogleReviewDialog = false;
        if (GooglePlayReviewManager* review = reviewManager()) review->ShowRateUsDialog();
    }
}

void Quorvex::OnSceneLoaded(const SceneRecord&) {
    // The name comes from the scene system and not from the record passed in, because the scene
    // that has just loaded need not be the active one.
    currentActiveSceneName = engine().scenes().activeSceneName();
}

void Quorvex::OnDisable() {
    sceneLoadedHook_.reset();
}

// Before the background load has begun there is no handle, and the call then does nothing but log.
// Callers that may come that early go through ShowMainMenuOnceLoading, which waits for the handle
// first.
void Quorvex::setMainmenuScene() {
    log("Call sent to Show MainMenu");
    if (SceneSwitchasyncOperation) SceneSwitchasyncOperation->allowSceneActivation = true;
}

// isOpenAdsAdmob is read at this moment to pick the manager, so it must have its final value
// before the call. When a manager is found, this method raises its flag and leaves the release of
// the main scene to it.
void Quorvex::startOpenAdFlow() {
    if (OpenAdsManager* manager = openAdsManager()) {
        manager->CallFromFirebase_StartOpenAdFuntionality = true;
        return;
    }
    // A splash scene without the manager would never release the main scene.
    Log::get().error("Quorvex: the splash scene has no app-open manager; the main scene is "
                     "shown without the start-up ad");
    StartRoutine(ShowMainMenuOnceLoading());
}

// The pointer leads straight into the review manager, so a write through it changes what
// ShowRateUsDialog tests. It is valid only as long as that manager exists, and null when there is
// none; unlike reviewManager, this lookup reports nothing in that case.
bool* Quorvex::inAppReviewSwitch() const {
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance(engine());
    return review ? &review->EnableInAppReview : nullptr;
}

// For the paths that need the manager to do their work: each failed lookup is logged, and the
// caller still has to handle null.
GooglePlayReviewManager* Quorvex::reviewManager() const {
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance(engine());
    if (!review)
        Log::get().error("Quorvex: the splash scene has no GooglePlayReviewManager; there is no "
                         "in-app review");
    return review;
}

// The switch is read on each call and the result is not kept, so a change of isOpenAdsAdmob takes
// effect with the next lookup. Either branch can give null, which the callers test.
OpenAdsManager* Quorvex::openAdsManager() const {
    if (isOpenAdsAdmob) return AdmobOpenAds::Instance(engine());
    return MaxOpenAds::Instance(engine());
}

Routine Quorvex::ShowMainMenuOnceLoading() {
    // The background load begins a frame after the start; a release before it
    // would be lost.
    co_await WaitUntil{[this] { return SceneSwitchasyncOperation != nullptr; }};
    setMainmenuScene();
}

// Asked through a duplicate hub, this answers with the registered hub's count, since a duplicate
// does not count the session. Its own field is the fallback when no hub is registered.
int Quorvex::getSessionNumber() const {
    const Quorvex* hub = Instance(engine());
    return (hub ? hub : this)->SDKsessionNumber;
}

// Replaces an earlier callback. It has to be set before the first initQuorvex, because
// initAdsSDKs, the place that calls it, does its work once per hub.
void Quorvex::setSDKInitCallback(std::function<void()> _sdkInitCallBack) {
    SDKInitSuccessCallback = std::move(_sdkInitCallBack);
}

void Quorvex::LogException(const std::exception* e, std::optional<std::string_view> msg) {
    if (msg) log("Exception Helper Message: " + std::string(*msg));
    if (e) log("Exception: " + std::string(e->what()));
}

// ---- Ad initialisation ---------------------------------------------------------

void Quorvex::initQuorvex(AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                          bool /*isDefaultBannerAdaptive: accepted, not used*/) {
    Log::get().info("SDK VERSION: " + sdkVersion);
    // The caller's defaults, on every call: the banner shown at initialisation
    // and the one re-shown after an app-open ad take them.
    MaxBanners* max = MaxBanners::Instance(engine());
    AdmobBanners* admob = AdmobBanners::Instance(engine());
    // Stored before initAdsSDKs is called, because the banner shown there reads its size and
    // positions back from these managers. A missing manager is skipped and the other one still
    // gets its values.
    if (max) max->CurrentSimpleBannerPosition = bannerPosition;
    if (admob) {
        admob->CurrentSimpleBannerPosition = AdmobBannerPosition;
        admob->CurrentSimpleBannerSize = AdmobAdSize::Banner();
    }
    // On a repeated initQuorvex this returns at once, so such a call changes the stored positions
    // and nothing else.
    initAdsSDKs();
}

void Quorvex::initAdsSDKs() {
    if (runOnce) return;
    // Start clears this switch and EnableForceUpdate, and this method gets past its guard once.
    // Both switches therefore have an effect here only if they are turned on after Start and
    // before the first initQuorvex.
    if (EnableQualityControl) {
        QualityControlBridge::of(engine()).callStatic("QualityControl", "create");
        QualityControlBridge::of(engine()).callStatic("QualityControl", "start");
        log("QC Started");
    }
    if (GooglePlayReviewManager* review = reviewManager()) review->loadData();
    runOnce = true;
    logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);
    if (EnableForceUpdate)
        startCheckingForAnUpdate();
    else
        log("App Update is Disabled.");
    // Both flags rise before the banner and the callback below. ShowInterestitial and
    // showBigBanner test AdsSDKInitialized, while showRewardedVideoAds and showRVInter test
    // SDKInitCallSent; if the flags came later, an ad requested from inside the callback would
    // quit the app.
    SDKInitCallSent = true;
    AdsSDKInitialized = true;
    if (!EnableBannerOnInit && !bannerCalledBeforeInit) return;
    AdmobBanners* admob = AdmobBanners::Instance(engine());
    MaxBanners* max = MaxBanners::Instance(engine());
    // Both managers are needed although a single network gets the request, because the Admob size
    // and position come from one and the Max position from the other. The last two arguments ask
    // for a banner that is not collapsible but may be adaptive.
    if (admob && max)
        ShowBanner(Placeholder_Banner, admob->CurrentSimpleBannerSize,
                   admob->CurrentSimpleBannerPosition, max->CurrentSimpleBannerPosition, false,
                   true);
    bannerCalledBeforeInit = false;
    if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    log("Show Banner Called Before Init.");
}

// ---- Consent and connectivity ------------------------------------------------

void Quorvex::startConsenting() {
    ConsentRequestParameters parameters;
    // Read once, as the request is made, so the flag has to be right before Start runs; changing
    // it afterwards does not alter this request.
    parameters.tagForUnderAgeOfConsent = isChildDirected;
    // The answer can arrive after the hub has been destroyed. The callback tests this reference
    // first and drops the answer if it is empty, where a captured `this` would be left dangling.
    // The consent form's callback follows the same pattern.
    Ref<Quorvex> self(this);
    ConsentSdk::of(engine()).updateConsentInformation(parameters, [self](auto error) {
        if (self) self->OnConsentInfoUpdated(std::move(error));
    });
}

// First of two consent steps. If the update fails, the form is skipped and start-up goes on to
// Firebase, so an unreachable consent service does not end the start-up here. Without an error the
// form step runs, and its answer decides.
void Quorvex::OnConsentInfoUpdated(std::optional<ConsentFormError> error) {
    if (error) {
        log("Error in OnConsentInfoUpdated " + error->message);
        StartFirebaseInitialization = true;
        return;
    }
    Ref<Quorvex> self(this);
    ConsentSdk::of(engine()).loadAndShowConsentFormIfRequired([self](auto formError) {
        if (self) self->OnConsentFormDismissed(std::move(formError));
    });
}

// An error is treated like permission to go on: just an answer without an error that still
// disallows ads counts as a refusal. That refusal sets consentRefusedAds, which the show methods
// test through refusedByConsent, and releases the main scene directly, because the Firebase flag
// stays down on this path.
void Quorvex::OnConsentFormDismissed(std::optional<ConsentFormError> error) {
    if (error) {
        Log::get().error("Consent form error: " + error->message);
        StartFirebaseInitialization = true;
        return;
    }
    if (ConsentSdk::of(engine()).canRequestAds()) {
        StartFirebaseInitialization = true;
        return;
    }
    // Without consent for ads, remote configuration and the ad flow stay off,
    // but the player still gets the game rather than a splash screen for ever.
    consentRefusedAds = true;
    log("Consent does not allow ads: going on to the main scene without remote values and ads.");
    StartRoutine(ShowMainMenuOnceLoading());
}

// The answer means "the caller may go on", not "the network is there". Reachable gives true;
// unreachable with EnableNoInternetCheck off also gives true, and this is the state Start sets;
// unreachable with the check on shows the dialog and gives false. The event and the log line for a
// missing network are sent in both unreachable cases.
bool Quorvex::isInternetAvailable() {
    log("Checking Network Aavailability.");
    if (engine().app().isReachable()) {
        log("Network Aavailable.");
        return true;
    }
    logEvent("NoInternetConnection");
    log("There is No Network Connection.");
    if (!EnableNoInternetCheck) {
        log("The no-internet dialog is disabled.");
        return true;
    }
    if (NoInternetDialog) {
        NoInternetDialog->setActive(true);
        // A dialog that was retried before is already active with its layout
        // hidden; it must show its layout again to be seen.
        if (auto* dialog = NoInternetDialog->getComponent<gyrix::NoInternetDialog>())
            dialog->showLayout();
    }
    return false;
}

// ---- Remote values, analytics and pacing ------------------------------------------

void Quorvex::setFirebaseRemoteFuntionsForGameLogic(
    std::function<void(RemoteDefaults&)> _customRemoteValuesFuntion,
    std::function<void()> PullGameLogicRemoteFuntion) {
    FirebaseManager::Instance(engine())->setFirebaseRemoteValuesGameLogicFN(
        std::move(_customRemoteValuesFuntion), std::move(PullGameLogicRemoteFuntion));
}
int64_t Quorvex::getRemoteLong(std::string_view key, int64_t DefaultValue) {
    return FirebaseManager::Instance(engine())->getRemoteLong(key, DefaultValue);
}
bool Quorvex::getRemoteValuebool(std::string_view key, bool DefaultValue) {
    return FirebaseManager::Instance(engine())->getRemoteValuebool(key, DefaultValue);
}
double Quorvex::getValueDouble(std::string_view key, double DefaultValue) {
    return FirebaseManager::Instance(engine())->getValueDouble(key, DefaultValue);
}
std::string Quorvex::getValueString(std::string_view key, std::string_view DefaultValue) {
    return FirebaseManager::Instance(engine())->getValueString(key, DefaultValue);
}

void Quorvex::logEvent(std::string_view eventName) {
    FirebaseManager::Instance(engine())->logEvent(eventName);
}
void Quorvex::logEventWithStringValueParameter(std::string_view eventName,
                                               std::string_view parameterName,
                                               std::string_view parameterValue) {
    FirebaseManager::Instance(engine())->logEventWithStringValueParameter(eventName, parameterName,
                                                                          parameterValue);
}
void Quorvex::logEventWithIntValueParameter(std::string_view eventName,
                                            std::string_view parameterName, int parameterValue) {
    FirebaseManager::Instance(engine())->logEventWithIntValueParameter(eventName, parameterName,
                                                                       parameterValue);
}
void Quorvex::logLevelProgression(FirebaseManager::LevelStatus levelStatus,
                                  FirebaseManager::LevelType levelType, int LevelNumber,
                                  FirebaseManager::LevelFailReason levelFailReason) {
    FirebaseManager::Instance(engine())->logLevelProgression(levelStatus, levelType, LevelNumber,
                                                             levelFailReason);
}
void Quorvex::logPowerUpUsage(FirebaseManager::PowerUpNames PowerUpNameStanderdized,
                              std::string_view powerUpNameAsPerGame) {
    FirebaseManager::Instance(engine())->logPowerUpUsage(PowerUpNameStanderdized,
                                                         powerUpNameAsPerGame);
}

// This method and the two below hand the hub itself to AdPacing, since the values that pacing
// concerns, such as lastAdShownTime, adTimerInter and AdBreakTimer, are fields of the hub.
bool Quorvex::canShowInterBecauseOfTimeCheck() {
    return AdPacing::canShowInterBecauseOfTimeCheck(*this);
}
void Quorvex::setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce) {
    AdPacing::setAdBreakCallBack(*this, std::move(YourAdBreakFuntion), runOnlyOnce);
}
void Quorvex::stopAdBreakLogic() {
    AdPacing::stopAdBreakLogic(*this);
}

// ---- Services of later releases -------------------------------------------------

void Quorvex::ShowBanner(std::string placeHolderName, AdmobAdSize adSize,
                         AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                         bool collapsableBanner, bool adaptiveBanner) {
    // Recorded before the gates, so these three fields describe the last request even when it is
    // turned away below.
    Placeholder_Banner = std::move(placeHolderName);
    _collapseableBanner = collapsableBanner;
    _adaptiveBanner = adaptiveBanner;
    if (!isInternetAvailable()) return;
    // There is no initialisation gate here, unlike in the other show methods: a banner requested
    // before initQuorvex does not quit the app but goes on to the manager.
    if (refusedByConsent("The banner")) return;
    // The collapsible flag goes to Admob alone, as the Max call has no argument for it; the size
    // is likewise used just on the Admob side, and each network gets the position given in its own
    // type.
    if (isBannerAdmob) {
        if (AdmobBanners* admob = AdmobBanners::Instance(engine()))
            admob->ShowBanner(adSize, AdmobBannerPosition, collapsableBanner, _adaptiveBanner);
    } else if (MaxBanners* max = MaxBanners::Instance(engine())) {
        max->ShowBanner(bannerPosition, _adaptiveBanner);
    }
}

void Quorvex::showBigBanner(std::string placeHolderName, AdmobAdPosition AdmobBannerPosition,
                            MaxAdViewPosition bannerPosition) {
    Placeholder_BigBanner = std::move(placeHolderName);
    // Initialisation and consent are the gates for this format. The network is not tested, so this
    // call never brings up the no-internet dialog.
    if (!AdsSDKInitialized) return quitBeforeInitialisation();
    if (refusedByConsent("The big banner")) return;
    if (isBannerAdmob) {
        if (AdmobBanners* admob = AdmobBanners::Instance(engine()))
            admob->showBigBanner(AdmobBannerPosition);
    } else if (MaxBanners* max = MaxBanners::Instance(engine())) {
        max->showBigBanner(bannerPosition);
    }
}

// A hide reaches the network the flag names and every other network that
// has a banner of that kind loading or on screen: the flag may have changed
// since the banner was shown, and the banner must not stay up.
void Quorvex::hideBanner() {
    // Example: a banner is shown with isBannerAdmob false, so Max has it, and then the flag turns
    // true. Admob is told to hide because the flag names it, and Max because hasSimpleBanner still
    // reports its banner. Testing the flag alone would leave the Max banner on screen.
    // hideBigBanner works the same way.
    AdmobBanners* admob = AdmobBanners::Instance(engine());
    MaxBanners* max = MaxBanners::Instance(engine());
    if (admob && (isBannerAdmob || admob->hasSimpleBanner())) admob->hideBanner();
    if (max && (!isBannerAdmob || max->hasSimpleBanner())) max->hideBanner();
}
void Quorvex::hideBigBanner() {
    AdmobBanners* admob = AdmobBanners::Instance(engine());
    MaxBanners* max = MaxBanners::Instance(engine());
    if (admob && (isBannerAdmob || admob->hasBigBanner())) admob->hideBigBanner();
    if (max && (!isBannerAdmob || max->hasBigBanner())) max->hideBigBanner();
}

// Consent that does not allow ads holds for the run: no request may reach a
// network, so a show answers as one without an ad does.
bool Quorvex::refusedByConsent(std::string_view format) {
    if (!consentRefusedAds) return false;
    log(std::string(format) + " is not requested: consent does not allow ads.");
    return true;
}

// Before the ad initialisation a request is a wiring fault of the caller: it
// is said and the app stops, so it is found at once in development.
void Quorvex::quitBeforeInitialisation() {
    log("!!!!SDK is not Initialized. Make sure you have called init funtion.!!!");
    engine().app().quit();
}

bool Quorvex::ShowInterestitial(std::string placeHolderName, std::function<void()> interAdClosed) {
    Placeholder_Inter = std::move(placeHolderName);
    // The network is tested before initialisation, so a call that is stopped by the no-internet
    // dialog does not reach the quit below. When one of these gates answers false, interAdClosed
    // is dropped without being called, so the caller has to continue from the return value.
    if (!isInternetAvailable()) return false;
    if (!AdsSDKInitialized) {
        quitBeforeInitialisation();
        return false;
    }
    if (refusedByConsent("The interstitial")) return false;
    InterestitialsManager* manager = InterestitialsManager::Instance(engine());
    return manager && manager->ShowInterestitial(std::move(interAdClosed));
}
bool Quorvex::isInterestitialAvailable() {
    if (consentRefusedAds) return false; // asking would request one
    InterestitialsManager* manager = InterestitialsManager::Instance(engine());
    return manager && manager->isInterestitialReadyToShow();
}

void Quorvex::showRewardedVideoAds(std::string placeHolderName,
                                   std::function<void()> rewardedAdCompleted,
                                   std::function<void()> rewardedFailedCallback) {
    Placeholder_RV = std::move(placeHolderName);
    // Initialisation comes before the network here, the reverse of ShowInterestitial, so an early
    // call quits the app even when offline. Of the three gates, the consent one answers through
    // rewardedFailedCallback; the other two return without calling either callback.
    if (!SDKInitCallSent) return quitBeforeInitialisation();
    if (!isInternetAvailable()) return;
    if (refusedByConsent("The rewarded video")) {
        if (rewardedFailedCallback) rewardedFailedCallback();
        return;
    }
    if (RVManager* manager = RVManager::Instance(engine()))
        manager->showRewardedVideoAds(std::move(rewardedAdCompleted),
                                      std::move(rewardedFailedCallback));
}
bool Quorvex::isRewardedVideoAvailable() {
    if (consentRefusedAds) return false; // asking would request one
    RVManager* manager = RVManager::Instance(engine());
    return manager && manager->isRewardedVideoAdAvailable();
}

void Quorvex::showRVInter(std::string placeHolderName, std::function<void()> rewardedAdCompleted,
                          std::function<void()> rewardedFailedCallback) {
    // Copied and not moved, because the name is needed again below, whichever way the request
    // goes.
    Placeholder_RVInter = placeHolderName;
    // initAdsSDKs raises both flags together, so before it both are false and the app quits. The
    // quiet return is left for the case where AdsSDKInitialized alone is true.
    if (!SDKInitCallSent) {
        if (!AdsSDKInitialized) quitBeforeInitialisation();
        return;
    }
    if (!isInternetAvailable()) return;
    // With the switch off, a rewarded video takes the place of the rewarded interstitial. That
    // method runs its own gates again, including the network test just passed, and stores the
    // placement name in Placeholder_RV too.
    if (!isRVInterAdmob) {
        showRewardedVideoAds(std::move(placeHolderName), std::move(rewardedAdCompleted),
                             std::move(rewardedFailedCallback));
        return;
    }
    if (refusedByConsent("The rewarded interstitial")) {
        if (rewardedFailedCallback) rewardedFailedCallback();
        return;
    }
    if (AdmobRVInter* manager = AdmobRVInter::Instance(engine()))
        manager->showAdmobRVInter(placeHolderName, std::move(rewardedAdCompleted),
                                  std::move(rewardedFailedCallback));
}
bool Quorvex::isRewardedInterestitialAvailble() {
    AdmobRVInter* manager = AdmobRVInter::Instance(engine());
    return manager && manager->isRewardedIntertitialAvailable();
}
void Quorvex::enabelRVInterAds() {
    if (RVInterObj) RVInterObj->setActive(true);
}

// ---- The flexible app update ---------------------------------------------------

void Quorvex::startCheckingForAnUpdate() {
    // Two updates side by side would download and complete twice.
    if (appUpdateManager) {
        log("App Update is already being checked in this run.");
        return;
    }
    // The client also marks the check as started. Nothing in the update routines clears it, so
    // after a failed check a further call is still turned away by the test above.
    appUpdateManager = AppUpdateSdk::of(engine()).createClient();
    UpdateCheckRoutine = StartRoutine(CheckForUpdate());
}

Routine Quorvex::CheckForUpdate() {
    struct InfoAnswer {
        std::optional<StoreError> error;
        AppUpdateInfo info;
    };
    // The callback and this routine share one slot, which is empty until the store answers.
    // Because both hold it, a late answer still has somewhere to go if the routine has ended.
    // Reading takes two steps, through the pointer and then the filled slot, and is valid only
    // after untilAnswered.
    ServiceAnswer<InfoAnswer> answer = newServiceAnswer<InfoAnswer>();
    appUpdateManager->getAppUpdateInfo(
        [answer](std::optional<StoreError> error, AppUpdateInfo info) {
            *answer = InfoAnswer{error, info};
        });
    co_await untilAnswered(answer);
    if (std::optional<StoreError> error = (*answer)->error) {
        log("App Update Check Failed with Error: " + std::string(storeErrorName(*error)));
        co_return;
    }
    // Kept as members because StartFlexibleUpdate runs as a routine of its own and reads them
    // after the locals of this one are gone.
    appUpdateInfoResult = std::make_shared<AppUpdateInfo>((*answer)->info);
    appUpdateOptions = std::make_shared<AppUpdateOptions>(AppUpdateOptions{false});
    const std::optional<int>& days = appUpdateInfoResult->clientVersionStalenessDays;
    // Only logged: neither value, nor whether an update is offered, decides anything.
    log("App Update Check is Successful.Starting Update Logic with Staneless Days: " +
        (days ? std::to_string(*days) : std::string()) +
        " and Priroty: " + std::to_string(appUpdateInfoResult->updatePriority));
    StartRoutine(StartFlexibleUpdate());
}

Routine Quorvex::StartFlexibleUpdate() {
    std::shared_ptr<const AppUpdateRequest> request =
        appUpdateManager->startUpdate(*appUpdateInfoResult, *appUpdateOptions);
    log("App Update Started.");
    // The store's screens may take the focus while the update runs.
    pauseOpenAdsTemporarily();
    // Looks at the request once per frame, so the game keeps running while the update proceeds.
    // The shared pointer keeps the request alive across those frames.
    while (!request->IsDone)
        co_await NextFrame{};
    // A failed start is logged and does not stop the sequence: CompleteFlexibleUpdate follows in
    // both cases, and that is where the pause on app-open ads taken above is ended.
    if (request->error)
        log("App Update Start Failed with Error: " + std::string(storeErrorName(*request->error)));
    log("App Update Finished.");
    StartRoutine(CompleteFlexibleUpdate());
}

Routine Quorvex::CompleteFlexibleUpdate() {
    // Counterpart of the pause in StartFlexibleUpdate. It has to come before the wait below, which
    // ends only on failure, or the pause would last as long as that wait.
    enableOpenAdsWhichWereTemporarilyPaused();
    // On success the app restarts into the new version and the answer never comes.
    ServiceAnswer<StoreError> failure = newServiceAnswer<StoreError>();
    appUpdateManager->completeUpdate([failure](StoreError error) { *failure = error; });
    co_await untilAnswered(failure);
    log("Update Failed with Error: " + std::string(storeErrorName(**failure)));
}
bool Quorvex::ShowRateUsDialog(int currentGameLevel) {
    // The gates run from the general to the particular: reviews enabled, no earlier review, the
    // right level, a dialog to show. True means that the dialog was activated, not that the player
    // rated anything.
    GooglePlayReviewManager* review = reviewManager();
    if (!review || !review->EnableInAppReview) {
        log("Review System is Disabled.");
        return false;
    }
    log("Review System is Enabled. Starting Review Logic.");
    // A stored value other than 0 counts as reviewed, whatever the number, and it keeps the dialog
    // away in later runs too.
    if (getUserReviewValue() != 0) {
        log("Cannot Show Review, Already done by User.");
        return false;
    }
    // The level has to match exactly. With UserReviewLevelNo at 3, as Start sets it, level 3
    // passes while levels 2 and 4 do not, so a player who goes past that level without a call here
    // gets no later offer.
    if (currentGameLevel != UserReviewLevelNo) {
        log("Level Not Matched.Rating Dialog will not be shown.");
        return false;
    }
    log("Level Matched.Trying to Show Rating Dialog");
    if (!RateUsDialog) {
        Log::get().error("Quorvex: the splash scene has no rate-us dialog; it cannot be shown");
        return false;
    }
    RateUsDialog->setActive(true);
    return true;
}
// Writes the key that getUserReviewValue reads, where an absent key counts as 0. Storing 0
// therefore makes the rate-us dialog possible again.
void Quorvex::setUserReviewValue(int value) {
    engine().store().setInt("userhasreviewed", value);
}
int Quorvex::getUserReviewValue() {
    return engine().store().getInt("userhasreviewed", 0);
}

// ---- The resume road --------------------------------------------------------------------

void Quorvex::OnApplicationFocus(bool focus) {
    if (isDuplicate()) return;
    // A banner click's round-trip out of the app: the pause ends 15 s after it.
    if (isBannerClicked) {
        // Handled on the first focus change after the click, in either direction, and before the
        // pause test below. Clearing the flag makes one click start one countdown; if it stayed
        // set, each later focus change would ask for the end of the pause again.
        isBannerClicked = false;
        enableOpenAdsWhichWereTemporarilyPaused();
    }
    if (!focus) {
        log("The App is in Bckground");
        return;
    }
    log("The App is No Longer in Bckground");
    if (isOpenAdsPaused()) {
        log("Cannot Show Open Ads because they are Temporarily Disabled.");
        return;
    }
    // A return to the app is no caller's ad request, so before initialisation it is passed over
    // quietly, without the quit that the show methods make.
    if (!AdsSDKInitialized) return;
    if (refusedByConsent("The app-open ad")) return;
    log("Show OpenAds on State Changed.");
    // By this point the hub has checked for a pause, initialisation and consent. It reports the
    // return to the manager that isOpenAdsAdmob selects, and without that manager nothing happens.
    if (OpenAdsManager* manager = openAdsManager()) manager->checkForOpenAdsOnStateChanged(true);
}

} // namespace gyrix
