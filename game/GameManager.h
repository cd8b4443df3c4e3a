#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/RunInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// The game scene's controller: it owns the game's persistent state (the
// settings-store keys below), restores the board when the scene starts,
// activates the level layout, shows coins, price and level labels, runs the
// ad countdown of even levels and sells units. The scene is loaded anew for
// every level, so every field here lives for one level.
class GameManager final : public Component {
    GYRIX_COMPONENT(GameManager)
public:
    // The controller of the current game scene; set in Awake.
    static constexpr RunInstance<GameManager> instance{};

    int levelWinAmount = 0;                // coins a decided level pays; grows with every hit
    const int spawnStartAmout = 40000;     // first unit price of every level
    std::string selectedGroundMat;         // material of the tile under a dragged unit
    std::string groundMat;                 // normal tile material
    std::vector<std::string> gyrixRenders; // picture id of each template, by template index
    Ref<Image> spawnBtnImg;                // picture on the buy-with-coins button
    Ref<Image> spawnBtnImg1;               // picture on the buy-with-video button
    Ref<Slider> progressSlider;            // loading bar
    Ref<GameObject> timerBg;               // background of the visible ad countdown
    Ref<Text> timer;                       // digits of the ad countdown
    Ref<GameObject> getGyrixPanel;         // announces a newly unlocked unit level
    Ref<GameObject> settings;              // settings panel
    Ref<GameObject> rateUs;                // star rating dialog, opened from the settings panel
    Ref<GameObject> levelWinPanel;
    Ref<GameObject> levelFailedPanel;
    Ref<GameObject> loading;
    // Score pop-up templates for hits worth 30000 ... 150000 coins.
    Ref<GameObject> thity, fifty, seventyFive, hundrerd, hundrerdtwenty, hundrerdfifty;
    Ref<GameObject> upgradeBtn;    // upgrades the unit level on sale
    Ref<Text> coinsText;           // coin balance
    Ref<Text> spawnPrice;          // current unit price
    Ref<Text> gyrixLvl, gyrixLvl1; // level of the unit on sale, two copies
    Ref<Text> levelNumberTxt;
    Ref<Text> lvlWinAmountTxt, lvlFailAmountTxt; // payouts on the outcome panels
    Ref<Text> gyrixcurLvl, gyrixNxtLvl;          // current and next sale level on the upgrade offer
    std::vector<int> defaultIndex;               // board tiles of the starting units, ascending
    std::vector<AudioClipPtr> attackAudios;      // the three hit sounds, played in rotation
    Ref<AudioSource> audioSource;                // the controller's player of one-shot effects
    AudioClipPtr battleSound, mergeSound, spawnSound, newUnlockSound, lvlWinSound, lvlFailSound;
    std::vector<Ref<GameObject>> levels;           // level layouts, all inactive in the scene
    std::vector<Ref<GameObject>> objectsToTurnOff; // hidden when a battle starts
    std::vector<Ref<GameObject>> particles;        // hit effect templates
    std::vector<Ref<GameObject>> spawnParticles;   // merge effect templates
    std::vector<Ref<GameObject>> gyrixs;           // unit templates: index k makes level id k + 1
    std::vector<Ref<GameObject>> floor;            // board tiles
    std::vector<Ref<GameObject>> specialFloor;     // special tiles of the power-up units
    Ref<GameObject> spawnBtn;                      // buy with coins
    Ref<GameObject> rewardBtn;                     // buy with a rewarded video
    Ref<GameObject> powerFullSpinnerPanel;         // power-up offer
    Ref<GameObject> specialSpinner;                // power-up unit template
    Ref<GameObject> completeUi;                    // play controls
    Ref<GameObject> particle;                      // power-up arrival effect template
    Ref<GameObject> PowerCam;                      // the power-up unit's camera while shown
    Ref<GameObject> rareSpinBtn;                   // opens the power-up offer
    Ref<AudioSource> bgMusic;                      // background music
    static constexpr std::string_view instantiateId = "InstantiateId";
    static constexpr std::string_view totalUnlockedId = "TotalUnloackedId";
    int spawnValue = 0;      // current unit price
    bool isRewarded = false; // a unit was paid for with a video and is owed
    int powerCount = 1;      // power-up grant counter of this level
    int a = 0;               // index of the next hit sound, 0..2
    bool isLevelWin = false; // the level's outcome has been decided
    static constexpr std::string_view floorData = "FloorData";
    static constexpr std::string_view specialData = "SpecialData";

    // Height of units the controller creates on a tile.
    static constexpr float unitHeight = -123.8f;

    // ---- Board slots -------------------------------------------------------
    int LoadData(int index) const; // level id stored for board tile `index`, 0 if none
    void SaveData(int index, int levelId);
    int LoadSpecialData(int index) const;
    void SaveSpecialData(int index, int levelId);

    // ---- Scene start and labels ------------------------------------------
    void ActivateLevel();
    void SetSpawnBtnRender();
    void SetGyrixLevels();
    // Writes an amount in the short coin format into `label` (nothing without one).
    static void DisplayDigits(int amount, Text* label);
    // The short coin format: "999", "1.1K", "67.6K", "1000K", "2.5M".
    static std::string ShortDigits(int amount);
    void SettingsButton();
    void SoundOnOff(bool sound);
    void SoundOn() { SoundOnOff(true); } // the two sound controls of the settings panel
    void SoundOff() { SoundOnOff(false); }
    void RateUs(); // the settings panel's "Rate us" control: opens the star rating dialog
    // The battle begins: the placement controls go, and the music stops.
    void TurnOffObjects();
    // Shows the play controls the level's phase allows and hides the rest:
    // while units are placed, all of them (but the buy, upgrade and rare-spin
    // controls while a power-up unit is shown); in the battle and after the
    // outcome, none. Every change of phase ends here.
    void showPhaseControls();

    // ---- Buying and upgrades --------------------------------------------
    void NewInstantiate();
    void IncreaseSIntiate();
    void InterstitialAdForInstaniate();
    void IncreseNew();
    void IncreaseSpawnId();
    void InterstitialAd();
    void IncreseId();

    // ---- Battle sounds (GameManagerBattleSounds.cpp), outcome (GameManagerLevelOutcome.cpp)
    // Plays the next of the three hit sounds on `source`; the rotation is shared.
    void PlayHitSound(AudioSource& source);
    void PlayBattleSound();
    // The first of the two decides the level; later calls do nothing.
    void LevelComplete();
    void LevelFailed();
    // Leaves the outcome panel: reloads the game scene for the next level.
    void NoThanksBtn();
    void ShowInterstitialAd();

    // ---- Power-up unit (GameManagerPowerUp.cpp) ------------------------------
    void powerFullGyrixInstantiate();            // the offer's accept control: asks for a video
    void InterstitialAdForPowerFullInstaniate(); // the fallback when no video is ready
    // The ad's reward: drops a power-up unit onto the next special tile and
    // shows it through its own camera for three seconds.
    void PowerFullGyrix();
    void closePowerPanel();
    void openPowerPanel(); // the rare-spin button
    static constexpr float powerShowSeconds = 3.0f;

    // ---- Shared with the units ------------------------------------------
    // Template index of the unit level on sale, within the templates.
    int saleIndex() const;
    // Level id of the template at `templateIndex` (its GyrixData), 0 without one.
    int levelIdOf(int templateIndex) const;
    // Picture of the template at `templateIndex`; null past the pictures.
    const std::string* pictureOf(int templateIndex) const;
    // The unit template at `templateIndex`; null outside the templates.
    GameObject* templateAt(int templateIndex) const;
    // Creates a unit from the template at `templateIndex` at `position`,
    // standing on board tile `tile`; the tile's slot records its level at once,
    // so no later search takes the tile and no restart loses the unit.
    GameObject* PlaceGyrix(int templateIndex, GameObject& tile, const glm::vec3& position);
    // Where a bought unit goes: the lowest board tile whose slot reads 0; null
    // on a full board.
    GameObject* firstFreeTile() const;
    // Board slot index of a tile (its TileStatus), -1 without one.
    static int tileIndex(const GameObject& tile);
    void setTileMaterial(GameObject& tile, const std::string& material) const;
    // The battle start takes the tiles out of the physics: they stand 0.01 m
    // above the arena, and a unit crossing a tile edge would need the general
    // contact test; nothing in the battle stands on them or hits them.
    void takeBoardOutOfPhysics() const;
    void playOneShot(const AudioClipPtr& clip) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // The scene fields and the rules the scene must keep (GameManagerFields.cpp).
    static const FieldTableBase& fields();

private:
    void RestoreBoard();
    // Puts a unit of the level on sale on the first free tile; false on a full board.
    bool placeSaleUnit();
    void showBuyButtons(bool withCoins);
    Routine ShowInterstitial(); // the ad countdown of even levels
    Routine LoadLevel();        // shows the loading panel and reloads the game scene
    // Ends the show of a power-up unit: its camera off, the controls the phase
    // allows back once no other show runs, the effect gone, the unit fixed on
    // its tile.
    Routine PowerCamOff(Ref<GameObject> unit, Ref<GameObject> effect);
    // Pays the level's coins into "Coins" and shows them, with a "+", on `label`.
    void payOut(Text* label);
    std::function<void()> callback(void (GameManager::*operation)());

    bool restoreBoard_ = false; // the starting units were placed in an earlier run
    bool leaving_ = false;      // the next level is loading; a second exit would load twice
    int powerShows_ = 0;        // power-up shows still running
    bool battleBegun_ = false;  // TurnOffObjects ran: the fight is on
};

} // namespace gyrix
