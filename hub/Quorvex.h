#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/state/HubState.h"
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
// remote configuration and analytics. It lives in the splash scene and
// survives every scene change; its public fields, the shared state and
// switches of the services (remote configuration overwrites the ones marked
// R), are declared in HubState, the part the ad managers see.
class Quorvex : public HubState {
    GYRIX_COMPONENT(Quorvex)

public:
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
    void setMainmenuScene() override;
    // The start request of the start-up ad flow, raised by remote configuration
    // when its values are applied (or cannot be): sets CallFromFirebase_
    // StartOpenAdFuntionality on the app-open manager that isOpenAdsAdmob picks,
    // which then releases the main scene.
    void startOpenAdFlow() override;
    int getSessionNumber() const;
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
    bool canShowInterBecauseOfTimeCheck() override;
    void setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce);
    void stopAdBreakLogic();

    // Banners.
    void ShowBanner(std::string placeHolderName, AdmobAdSize adSize,
                    AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                    bool collapsableBanner, bool adaptiveBanner) override;
    void showBigBanner(std::string placeHolderName, AdmobAdPosition AdmobBannerPosition,
                       MaxAdViewPosition bannerPosition) override;
    void hideBanner() override;
    void hideBigBanner() override;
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
    void enabelRVInterAds() override;

    // Consent and connectivity.
    void startConsenting();
    void OnConsentInfoUpdated(std::optional<ConsentFormError> error);
    // True when the network is reachable, or when the no-internet check is off.
    bool isInternetAvailable() override;

    // App update, review and rating.
    void startCheckingForAnUpdate();
    bool ShowRateUsDialog(int currentGameLevel);
    void setUserReviewValue(int value);
    int getUserReviewValue();
    void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }

    bool* inAppReviewSwitch() const override;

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
    // The flexible app update, each routine starting the next.
    Routine CheckForUpdate();
    Routine StartFlexibleUpdate();
    Routine CompleteFlexibleUpdate();
    // An ad asked for before the ad initialisation: said, and the app quits.
    void quitBeforeInitialisation();

    std::string sdkVersion = "Quorvexa_2_9.1";
    std::function<void()> SDKInitSuccessCallback;
    bool StartFirebaseInitialization = false;
    bool runOnce = false;
    bool flg_openGoogleReviewDialog = false;
    bool consentRefusedAds = false; // consent ended without allowing ads: none for the run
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
