#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>

namespace gyrix {

class HubState;

// What the two app-open managers share: the start-up ad flow (scene wait,
// start-up decision, release of the main scene, "SDKStartTime"), the way an
// app-open ad is put on screen and ended, and the resume rule. Each network's
// manager adds its initialisation, loading and showing.
class OpenAdsManager : public Component {
public:
    // ---- Fields of both managers, in declaration order -------------------------
    bool isShowingOpenAd = false; // an app-open ad is on screen
    bool OpenAdDismissed = false; // request: the next frame deactivates the backdrop
    UtcTime loadTime;             // the last successful load (construction time until then)
    bool openAdIsShownOnceOnStart = false; // the start-up show was requested (once per run)
    RoutineHandle AdWaitRoutine;           // the running scene wait
    bool CallFromFirebase_StartOpenAdFuntionality = false; // the start request
    bool shouldSetMainMenu = false; // request: the next frame releases the main scene
    bool flg_LoadOpenAd = false;    // request: the next frame loads an app-open ad
    bool flg_showOpenAd = false;    // request: the next frame runs showOpenAds
    bool flg_temp = false;          // the next dismissal moves lastAdShownTime back by adTimerInter
    bool flg_stopSceneWaitRoutines = false; // request: stop the wait, report, release

    // ---- Operations of both managers -------------------------------------------
    // Initialises the manager's own network first, then the other where needed.
    virtual void InternalOpeanAdOnStartup() = 0;
    // Requests one app-open ad.
    virtual void LoadOpenAds() = 0;
    // The one way an app-open ad is put on screen, at start-up and on resume.
    void showOpenAds();
    // The last step of showing, 0.2 s of real time after showOpenAds.
    virtual void showOpenAdInternal() = 0;
    // An ad is held and less than 4 hours old.
    bool IsOpenAdAvailable();
    void delayLoadCall() { flg_LoadOpenAd = true; }
    void startSceneWaitRoutine();
    // Stops the scene wait without releasing the main scene.
    void stopSceneWaitRoutines();
    // The resume rule, asked by the hub's focus handler.
    void checkForOpenAdsOnStateChanged(bool focus);
    // The time, pause and run-number part of the resume rule.
    bool shouldShowOpenAdOnAppStateChanged();
    void log(std::string_view msg);

    void Awake() override; // the manager lives for the run, as the hub does
    void Update() override;

protected:
    OpenAdsManager();
    OpenAdsManager(const OpenAdsManager&) = default;

    HubState& hub() const;
    bool inSplashScene() const;

    // The network's own answers.
    virtual bool adHeld() = 0; // an ad object is held (or the SDK reports one ready)

    // The steps both networks share, called from their handlers.
    // The start-up decision, in the own network's initialisation handler;
    // `startUpMark` is the path's mark of the start-up load.
    void startUpDecision(bool& startUpMark);
    void loadFailed(std::string_view message);
    void loadSucceeded();
    void displayed();
    // `lastLog` is the network's extra line after moving lastAdShownTime
    // (empty: none); it gets "if " or "else " appended.
    void dismissed(std::string_view lastLog);
    void failedToPresent(std::string_view message);
    // Each format's first load, right after the network that serves it is ready.
    void loadFirstAdmobAds();
    void loadFirstMaxAds();
    // A 32-bit float as the shortest text that reads back the same ("0.0015").
    static std::string floatText(float value);

private:
    // Banners make way for an app-open ad and come back after it.
    void hideBannersForAd();
    void showHiddenBanners();
    Routine MaxWaitToSwitchScenes();
    Routine showOpenAdInternalRoutine(float delay);
    // "SDKStartTime" with the whole seconds since the hub started; once per run.
    void reportStartTime();

    bool startTimeReported_ = false;
};

} // namespace gyrix
