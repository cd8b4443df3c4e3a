#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdNetworkTypes.h"

#include <string>
#include <string_view>

namespace gyrix {

// What the hub holds for the services around it: the shared state and
// switches that the ad managers, the trackers and remote configuration read
// and write, the log gate, the open-ad pause and the time of the last
// full-screen ad. It lies below the ad managers, so they reach it without
// reaching the facade; `Quorvex` extends it with the facade, the start-up
// road and the rest of the hub's work. The few facade operations that the
// services below call back are declared here and done there.
class HubState : public Component {
public:
    HubState();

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

    // ---- The state's own operations ------------------------------------------
    // The hub of the calling thread's engine, looked up in the loaded scenes
    // on first use; null if none.
    static HubState* Instance();
    static HubState* Instance(Engine& engine); // the same, in that engine

    // "Quorvex: " + msg to the engine log while EnableLogs is on; once
    // "Quorvex: All Logs are Disabled" otherwise.
    void log(std::string_view msg);

    // The temporary hold on app-open ads: raised while the app is left for a
    // full-screen ad, a click or a store sheet, lifted 15 s of game time after
    // the last lift request.
    void pauseOpenAdsTemporarily();
    void enableOpenAdsWhichWereTemporarilyPaused();
    bool isOpenAdsPaused() const { return pauseOpenAds; }

    // ---- Facade operations the services below call back ----------------------
    // The start-up road: release the main scene, start the app-open flow,
    // show the rewarded-interstitial object, check connectivity.
    virtual void setMainmenuScene() = 0;
    virtual void startOpenAdFlow() = 0;
    virtual void enabelRVInterAds() = 0;
    virtual bool isInternetAvailable() = 0;
    // The interstitial time rule.
    virtual bool canShowInterBecauseOfTimeCheck() = 0;
    // Banners, hidden for a full-screen ad and shown again after it.
    virtual void ShowBanner(std::string placeHolderName, AdmobAdSize adSize,
                            AdmobAdPosition AdmobBannerPosition, MaxBannerPosition bannerPosition,
                            bool collapsableBanner, bool adaptiveBanner) = 0;
    virtual void showBigBanner(std::string placeHolderName, AdmobAdPosition AdmobBannerPosition,
                               MaxAdViewPosition bannerPosition) = 0;
    virtual void hideBanner() = 0;
    virtual void hideBigBanner() = 0;
    // The in-app review manager's `EnableInAppReview`, which remote
    // configuration reads and sets; null when the splash scene has none.
    virtual bool* inAppReviewSwitch() const = 0;

protected:
    static constexpr RunInstance<HubState> _Instance{};

private:
    // The re-enable timer of the open-ad pause.
    Routine pauseOpenAdTemp();

    bool logOnce = true;
    bool pauseOpenAds = false;
    RoutineHandle OpenAdWaitRoutineTemp;
};

} // namespace gyrix
