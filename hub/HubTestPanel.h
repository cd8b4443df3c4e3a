#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace gyrix {

class Quorvex;

// The hub test scene's panel, for trying the hub out (a new remote
// configuration, say) with the hub behind it (`--main-scene hubtest`): one
// control per facade operation, bound to the operations below; a live view of
// the hub's public state (the values `state` prints as "hub"); and a log of
// callbacks, the hub's lines and every service record as they happen.
//
// Its controls are the buttons under `controls`, laid out by the panel in a
// grid; portrait screens put the state above the controls and the log below,
// landscape ones put the controls on the left, in what the banners and
// medium rectangles on screen leave free. The controls that quit the app
// before the ads are initialised say so on their captions until then.
class HubTestPanel final : public Component {
    GYRIX_COMPONENT(HubTestPanel)
public:
    // Scene fields: meanings in fields().
    Ref<RectTransform> controls;
    Ref<RectTransform> stateArea;
    Ref<RectTransform> logArea;
    Ref<Text> stateText;
    Ref<Text> logText;
    Ref<Text> networkCaption;
    Ref<Text> positionCaption;
    Ref<Text> levelCaption;
    Ref<Text> statePageCaption;
    Ref<GameObject> vibrationTest;
    Ref<GameObject> starRating;
    std::string placeholder = "HubTest";
    std::string gameScene = "main";
    int columns = 3;

    static const FieldTableBase& fields();
    void Start() override;
    void LateUpdate() override;

    // ---- The controls ----------------------------------------------------------
    // Ad initialisation, with the chosen banner position as the defaults.
    void InitialiseAds();
    // Banners from the other network (the hub's isBannerAdmob).
    void BannerNetwork();
    // The next banner position.
    void BannerPosition();
    void ShowBanner();
    void ShowBigBanner();
    void HideBanner();
    void HideBigBanner();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowRewardedInterstitial();
    // Leaves the app and comes back: the resume road decides on an app-open ad.
    void ShowAppOpenAd();
    // The next level handed to the rate-us dialog.
    void RateUsLevel();
    void ShowRateUsDialog();
    // The store's review sheet, as a good rating asks for it.
    void OpenReviewSheet();
    // The game's star rating dialog (its own component does the rest).
    void OpenStarRating();
    // Once per run, as the hub's ad initialisation does it.
    void StartUpdateCheck();
    void StartAdBreak();
    void StartAdBreakOnce();
    void StopAdBreak();
    void ReloadScene();
    void OpenGameScene();
    // Plays the device's vibration lengths (once per load of the scene).
    void VibrationTest();
    // The view of the hub's switches and numbers, or of its texts.
    void StatePage();
    // Scrolls the log a page back or forward.
    void LogOlder();
    void LogNewer();

private:
    void layOut();
    void refreshCaptions();
    void refreshState();
    void refreshLog();
    // Both ad-break controls: the repeating one and the one that runs once.
    void startAdBreak(bool once);

    // The captions of the controls that quit the app before the ads are
    // initialised, marked so while they would.
    struct QuitCaption {
        Ref<Text> caption;
        std::string text; // as the scene has it
        bool (*quits)(const Quorvex& hub);
    };
    std::vector<QuitCaption> quitCaptions_;
};

} // namespace gyrix
