#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RunInstance.h"
#include "engine/core/SceneManager.h"
#include "hub/analytics/FirebaseManager.h"
#include "sdk/AdNetworkTypes.h"
#include "sdk/ConsentSdk.h"
#include "sdk/RemoteConfigSdk.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gyrix {

class AppUpdateManager;
class GooglePlayReviewManager;
class OpenAdsManager;
struct AppUpdateInfo;
struct AppUpdateOptions;

// The services hub: the one entry point through which the game reaches ads,
// remote configuration and analytics. It lives in the splash scene, survives
// every scene change, and its public fields are the shared state and switches
// of the services (remote configuration overwrites the ones marked R).
class Quorvex : public Component {
    GYRIX_COMPONENT(Quorvex)

public:
    Quorvex();

    // ---- Shared state, in declaration order ----------------------------------
    std::string SplashSceneName;        // scene: the splash scene
    std::string MainMenuSceneName;      // scene: the main scene, loaded in the background at start
    bool GetValuesFromFirebase = false; // scene: fetch remote values once defaults are set
    bool EnableLogs = false;            // scene, R: `log` writes only while true
    bool DoubleBannerAds = false;       // R: simple and big banner together
    bool EnableOpenAds = true;          // R: app-open ads allowed
    bool EnableNoInternetCheck = false; // R: the connectivity check may show its dialog
    std::string Placeholder_Banner = "default";
    std::string Placeholder_BigBanner = "default";
    std::string Placeholder_RVInter = "default";
    std::string Placeholder_Inter = "default";
    std::string Placeholder_RV = "default";
    std::string Placeholder_OpenAd = "default";
    bool EnableBannerOnInit = false;  // scene: show the simple banner at ad initialisation
    bool _collapseableBanner = false; // arguments of the last ShowBanner
    bool _adaptiveBanner = false;
    bool isChildDirected = false; // scene: user under the age of consent
    std::string AdmobOpenAdID;    // scene: Admob unit ids of the six formats
    std::string AdmobBannerID;
    std::string AdmobBigBannerID;
    std::string AdmobInterID;
    std::string AdmobRVideoID;
    std::string AdmobRVInterID;
    std::string ApplovinSDKKey;   // a setting (app configuration), never logged
    std::string ApplovinOpenAdID; // scene: Max unit ids
    std::string ApplovinBannerUnitID;
    std::string ApplovinBigBannerUnitID;
    std::string ApplovoinInterestitialUnitID;
    std::string ApplovoinRewardedVideoUnitID;
    bool areIntertitialsAdmob = false;  // scene, R: interstitials from Admob (else Max)
    bool areRewardedAdmob = false;      // scene, R: rewarded videos from Admob (else Max)
    bool isBannerClicked = false;       // a banner was clicked since the last focus change
    Ref<GameObject> OpenAdBG;           // scene: backdrop behind the start-up app-open ad
    Ref<GameObject> RateUsDialog;       // scene: the rate-us dialog
    Ref<GameObject> NoInternetDialog;   // scene: the no-internet dialog
    bool AdShowingAtTheMoment = false;  // a full-screen ad is on screen
    bool EnableQualityControl = false;  // R: start "QualityControl" at ad initialisation
    std::string currentActiveSceneName; // refreshed after every scene load
    UtcTime lastAdShownTime;            // time of the last full-screen ad
    int adTimerInter = 0;               // R: seconds, >= 0: interstitial gap after a full-screen ad
    bool enableFirebaseLogs = true;     // R: analytics events may be sent
    bool AdsSDKInitialized = false;     // initQuorvex has run
    int UserReviewLevelNo = 3;          // R: level at which the rate-us dialog is offered
    bool isBannerAdmob = false;         // R: banners from Admob (else Max)
    bool isBannerAdaptive = true;       // R: the simple banner may take the adaptive size
    bool isBannerCollapseable = false;  // scene, R: the simple banner may be collapsible
    bool bannerCalledBeforeInit = false;
    bool isRVInterAdmob = false; // scene, R: rewarded interstitials from AdmobRVInter
    bool bannerHideCallSent = false;
    bool bigBannerHideCallSent = false;
    bool bannerBeingShown = false;
    bool BigbannerBeingShown = false;
    bool isOpenAdsAdmob = false;      // R: app-open ads (and the start-up flow) from Admob
    bool ShowMultipleOpenAds = false; // R: app-open ads also on return from the background
    float maxWaitToShowOpenAd = 10;   // R: seconds, > 0: longest wait for the start-up ad
    bool isTestModeEnabled = true;    // R: test ad units, debug modes
    bool OpenAdCheck_BannerBeingShown = false;
    bool OpenAdCheck_BigBannerBeingShown = false;
    bool EnableForceUpdate = false;   // R: check for an app update at ad initialisation
    bool SDKInitCallSent = false;     // set together with AdsSDKInitialized
    int SDKsessionNumber = 0;         // scene (0): number of the current session, from 1
    bool EnableAdBreak = false;       // scene, R: ad breaks allowed
    int AdBreakTimer = 60;            // R: seconds, > 0: ad-break interval
    UtcTime SDKStartTime;             // when the hub started
    bool AdmobSDKInitialized = false; // scene: the Admob SDK finished initialising
    Ref<GameObject> RVInterObj; // scene: carries AdmobRVInter, inactive until enabelRVInterAds

    // ---- Facade --------------------------------------------------------------
    // The single hub, looked up in the loaded scenes on first use; null if none.
    static Quorvex* Instance();
    static Quorvex* Instance(Engine& engine); // the same, in that engine

    // Ad initialisation, at the game scene's start; the work runs once per run.
    void initQuorvex(AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                     bool isDefaultBannerAdaptive);
    bool isSDKInitialized() const { return AdsSDKInitialized; }
    void setSDKInitCallback(std::function<void()> _sdkInitCallBack);
    void StartFirebaseInitializations() { StartFirebaseInitialization = true; }
    // Lets the main scene replace the splash scene once its background load is done.
    void setMainmenuScene();
    // The start request of the start-up ad flow, raised by remote configuration
    // when its values are applied (or cannot be): sets CallFromFirebase_
    // StartOpenAdFuntionality on the app-open manager that isOpenAdsAdmob picks,
    // which then releases the main scene.
    void startOpenAdFlow();
    int getSessionNumber() const;
    // "Quorvex: " + msg to the engine log while EnableLogs is on.
    void log(std::string_view msg);
    void LogException(const std::exception* e, std::optional<std::string_view> msg = {});

    // Remote values (forwarded to FirebaseManager).
    void setFirebaseRemoteFuntionsForGameLogic(
        std::function<void(RemoteDefaults&)> _customRemoteValuesFuntion,
        std::function<void()> PullGameLogicRemoteFuntion);
    int64_t getRemoteLong(std::string_view key, int64_t DefaultValue);
    bool getRemoteValuebool(std::string_view key, bool DefaultValue);
    double getValueDouble(std::string_view key, double DefaultValue);
    std::string getValueString(std::string_view key, std::string_view DefaultValue);

    // Analytics (forwarded to FirebaseManager).
    void logEvent(std::string_view eventName);
    void logEventWithStringValueParameter(std::string_view eventName,
                                          std::string_view parameterName,
                                          std::string_view parameterValue);
    void logEventWithIntValueParameter(std::string_view eventName, std::string_view parameterName,
                                       int parameterValue);

    void logLevelProgression(FirebaseManager::LevelStatus levelStatus,
                             FirebaseManager::LevelType levelType, int LevelNumber,
                             FirebaseManager::LevelFailReason levelFailReason);
    void logPowerUpUsage(FirebaseManager::PowerUpNames PowerUpNameStanderdized,
                         std::string_view powerUpNameAsPerGame);

    // Interstitial pacing and ad breaks (AdPacing does the work).
    bool canShowInterBecauseOfTimeCheck();
    void setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce);
    void stopAdBreakLogic();

    // Banners.
    void ShowBanner(std::string placeHolderName, AdmobAdSize adSize,
                    AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                    bool collapsableBanner, bool adaptiveBanner);
    void showBigBanner(std::string placeHolderName, AdmobAdPosition AdmobBannerPosition,
                       MaxAdViewPosition bannerPosition);
    void hideBanner();
    void hideBigBanner();
    bool canShowDoubleBanners() const { return DoubleBannerAds; }

    // Full-screen ads.
    bool ShowInterestitial(std::string placeHolderName, std::function<void()> interAdClosed = {});
    bool isInterestitialAvailable();
    void showRewardedVideoAds(std::string placeHolderName,
                              std::function<void()> rewardedAdCompleted,
                              std::function<void()> rewardedFailedCallback);
    bool isRewardedVideoAvailable();
    void showRVInter(std::string placeHolderName, std::function<void()> rewardedAdCompleted,
                     std::function<void()> rewardedFailedCallback);
    bool isRewardedInterestitialAvailble();
    void enabelRVInterAds();

    // Consent and connectivity.
    void startConsenting();
    void OnConsentInfoUpdated(std::optional<ConsentFormError> error);
    // True when the network is reachable, or when the no-internet check is off.
    bool isInternetAvailable();

    // App update, review and rating.
    void startCheckingForAnUpdate();
    bool ShowRateUsDialog(int currentGameLevel);
    void setUserReviewValue(int value);
    int getUserReviewValue();
    void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }

    // The temporary hold on app-open ads.
    void pauseOpenAdsTemporarily();
    void enableOpenAdsWhichWereTemporarilyPaused();
    bool isOpenAdsPaused() const { return pauseOpenAds; }

    // ---- Engine hooks ----------------------------------------------------------
    static const FieldTableBase& fields(); // the scene fields; the public ones are its state
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    // The resume road: may ask the app-open manager for an ad on focus gain.
    void OnApplicationFocus(bool focus) override;
    void OnSceneLoaded(const SceneRecord& scene);

    // The public fields by name, for the control script's state (keys left out).
    nlohmann::json publicState() const;

private:
    friend class AdPacing; // the ad-break state below
    bool isDuplicate() const;
    Routine LoadSceneForMainMenu();
    // Runs once per run; the banner at initialisation takes the managers' defaults.
    void initAdsSDKs();
    void OnConsentFormDismissed(std::optional<ConsentFormError> error);
    // Releases the main scene as soon as its background load exists.
    Routine ShowMainMenuOnceLoading();
    // True (and said) when consent refused ads: then `format` is not requested.
    bool refusedByConsent(std::string_view format);
    // The app-open manager that isOpenAdsAdmob picks; null if the scene has none.
    OpenAdsManager* openAdsManager() const;
    // The in-app review manager of the splash scene; null (and said) if none.
    GooglePlayReviewManager* reviewManager() const;
    // The re-enable timer: lifts the open-ad pause 15 s of game time after the
    // last lift request.
    Routine pauseOpenAdTemp();
    // The flexible app update, each routine starting the next.
    Routine CheckForUpdate();
    Routine StartFlexibleUpdate();
    Routine CompleteFlexibleUpdate();
    // An ad asked for before the ad initialisation: said, and the app quits.
    void quitBeforeInitialisation();

    std::string sdkVersion = "Quorvexa_2_9.1";
    static constexpr RunInstance<Quorvex> _Instance{};
    bool logOnce = true;
    std::function<void()> SDKInitSuccessCallback;
    bool StartFirebaseInitialization = false;
    bool runOnce = false;
    bool flg_openGoogleReviewDialog = false;
    bool pauseOpenAds = false;
    bool consentRefusedAds = false; // consent ended without allowing ads: none for the run
    RoutineHandle OpenAdWaitRoutineTemp;
    std::shared_ptr<AppUpdateManager> appUpdateManager;
    RoutineHandle UpdateCheckRoutine;
    std::shared_ptr<AppUpdateInfo> appUpdateInfoResult;
    std::shared_ptr<AppUpdateOptions> appUpdateOptions;
    std::function<void()> adBreakCallBack;
    RoutineHandle adBreakRoutine;
    std::shared_ptr<AsyncOperation> SceneSwitchasyncOperation;
    std::shared_ptr<Object> sceneLoadedHook_; // owns the scene-loaded listener while subscribed
};

} // namespace gyrix
