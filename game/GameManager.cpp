/*
 * Runs the board scene's shared state: which level stands on which tile, which unit is on sale and
 * at what price, and which controls are visible. Awake registers the controller and decides
 * whether a stored board is to be restored; Start then rebuilds the board, labels and level from
 * the settings store. Purchases and rewards go through saleIndex, PlaceGyrix and the floor slots,
 * where 0 means free and other values are level ids. Ad rewards come back later through callback,
 * and an earned unit that finds no room waits in isRewarded for Update.
 */
#include "game/GameManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/visuals/MeshRenderer.h"
#include "game/AttackManager.h"
#include "game/Coins.h"
#include "game/DragAndMerge.h"
#include "game/GyrixData.h"
#include "game/TileStatus.h"
#include "hub/Quorvex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gyrix {

namespace {

const glm::quat noRotation{1, 0, 0, 0};

std::string slotKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// Scene fields may be left empty; this and setText skip them, so the callers need no checks.
void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setText(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// A whole-number float as C# prints it with "{0}".
std::string wholeNumber(float v) {
    return std::to_string(int64_t(v));
}

// The value with the pattern "#.0": taken to seven significant digits, then
// rounded to one decimal place with halves away from zero; no leading zero.
std::string oneDecimal(float v) {
    // Trace for 1.25: buf is "1.250000e+00", digits 1250000, exponent 0, divisor 100000, tenths
    // (1250000 + 50000) / 100000 = 13, result "1.3". Seven digits also hide the small float error
    // left by ShortDigits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", double(std::fabs(v)));
    // buf is "d.dddddde[+-]xx": seven digits D and the exponent e, value D * 10^(e - 6).
    int64_t digits = buf[0] - '0';
    for (int i = 2; i < 8; ++i)
        digits = digits * 10 + (buf[i] - '0');
    // Offset 9 is the exponent's sign, after one digit, the point, six digits and the 'e'; atoi
    // takes the sign along.
    int exponent = std::atoi(buf + 9);
    int64_t tenths = digits; // the value in tenths: D * 10^(e - 5)
    if (exponent >= 5) {
        for (int i = 0; i < exponent - 5; ++i)
            tenths *= 10;
    } else {
        int64_t divisor = 1;
        for (int i = 0; i < 5 - exponent; ++i)
            divisor *= 10;
        tenths = (digits + divisor / 2) / divisor;
    }
    // Below ten tenths the whole part is dropped, so 0.5 becomes ".5".
    std::string whole = tenths >= 10 ? std::to_string(tenths / 10) : "";
    return (v < 0 ? "-" : "") + whole + "." + std::to_string(tenths % 10);
}

} // namespace

// ---- Board slots ---------------------------------------------------------

int GameManager::LoadData(int index) const {
    // A key that was never written reads as 0, which is the mark of a free slot, so a new board
    // needs no set-up.
    return engine().store().getInt(slotKey(floorData, index), 0);
}

void GameManager::SaveData(int index, int levelId) {
    engine().store().setInt(slotKey(floorData, index), levelId);
}

int GameManager::LoadSpecialData(int index) const {
    return engine().store().getInt(slotKey(specialData, index), 0);
}

void GameManager::SaveSpecialData(int index, int levelId) {
    engine().store().setInt(slotKey(specialData, index), levelId);
}

// ---- Shared helpers ------------------------------------------------------

int GameManager::saleIndex() const {
    // Keeps a stored index usable when the list is shorter: with 5 templates a stored 9 gives 4.
    // An empty list gives 0, which templateAt and pictureOf still check against their own lists.
    int last = std::max(int(gyrixs.size()) - 1, 0);
    return std::clamp(engine().store().getInt(instantiateId, 0), 0, last);
}

GameObject* GameManager::templateAt(int templateIndex) const {
    if (templateIndex < 0 || templateIndex >= int(gyrixs.size())) return nullptr;
    return gyrixs[size_t(templateIndex)].get();
}

int GameManager::levelIdOf(int templateIndex) const {
    GameObject* t = templateAt(templateIndex);
    GyrixData* data = t ? t->getComponent<GyrixData>() : nullptr;
    return data ? data->m_id : 0;
}

const std::string* GameManager::pictureOf(int templateIndex) const {
    if (templateIndex < 0 || templateIndex >= int(gyrixRenders.size())) return nullptr;
    return &gyrixRenders[size_t(templateIndex)];
}

int GameManager::tileIndex(const GameObject& tile) {
    TileStatus* status = tile.getComponent<TileStatus>();
    return status ? status->myIndex : -1;
}

GameObject* GameManager::PlaceGyrix(int templateIndex, GameObject& tile,
                                    const glm::vec3& position) {
    GameObject* original = templateAt(templateIndex);
    if (!original) return nullptr;
    GameObject& unit = engine().instantiate(*original, position, noRotation);
    if (auto* drag = unit.getComponent<DragAndMerge>()) {
        // Set before the unit's first frame, since DragAndMerge::Start reads it to tag the tile.
        // The slot gets the level id, not the template index; a unit without a DragAndMerge is
        // created but leaves the slot untouched.
        drag->groundTile = tile;
        if (int index = tileIndex(tile); index >= 0) SaveData(index, levelIdOf(templateIndex));
    }
    return &unit;
}

// Asks the slots rather than the tags: a dragged unit's own tile is tagged free, but its slot
// still holds the level, so a purchase cannot land there in mid-drag.
GameObject* GameManager::firstFreeTile() const {
    for (auto& tile : floor)
        if (tile && LoadData(tileIndex(*tile)) == 0) return tile.get();
    return nullptr;
}

void GameManager::setTileMaterial(GameObject& tile, const std::string& material) const {
    if (auto* renderer = tile.getComponent<MeshRenderer>()) renderer->material = material;
}

void GameManager::takeBoardOutOfPhysics() const {
    for (const auto* tiles : {&floor, &specialFloor})
        for (const Ref<GameObject>& tile : *tiles)
            if (tile)
                for (Collider* collider : tile->getComponents<Collider>())
                    collider->setEnabled(false);
}

void GameManager::playOneShot(const AudioClipPtr& clip) const {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

std::function<void()> GameManager::callback(void (GameManager::*operation)()) {
    // The scene (and this controller) may be gone by the time an ad answers.
    return [self = Ref<GameManager>(this), operation] {
        if (self) (self.get()->*operation)();
    };
}

// ---- Scene start ---------------------------------------------------------

void GameManager::Awake() {
    instance.set(engine(), this);
    // Decided before any first frame runs, so the first-run placement, whenever
    // it runs, cannot make the restore bring its units back a second time.
    restoreBoard_ = engine().store().getInt("FirstLevel", 0) == 1;
}

void GameManager::OnDestroy() {
    // Another controller may have registered itself by now, and its entry must not be wiped.
    if (instance.get(engine()) == this) instance.set(engine(), nullptr);
}

void GameManager::Start() {
    SettingsStore& store = engine().store();
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    if (restoreBoard_) {
        RestoreBoard();
        DisplayDigits(store.getInt("Coins", 0), coinsText.get());
    }
    // The price starts over at each scene start; the increases made by NewInstantiate are not
    // stored.
    spawnValue = spawnStartAmout;
    DisplayDigits(spawnValue, spawnPrice.get());
    if (store.getInt("LevelNumber", 0) == 0) store.setInt("LevelNumber", 1);
    int level = store.getInt("LevelNumber", 1);
    setText(levelNumberTxt, "LEVEL: " + std::to_string(level));
    // No upgrade once nearly everything is unlocked, nor when the sale level is the top one.
    if (store.getInt(totalUnlockedId, 0) > 22 || saleIndex() >= int(gyrixs.size()) - 1)
        setActive(upgradeBtn, false);
    ActivateLevel();
    SetSpawnBtnRender();
    SetGyrixLevels();
    if (level % 2 == 0) StartRoutine(ShowInterstitial());
    if (level >= 5 && store.getInt("PowerCount", 0) <= 3) {
        if (store.getInt("power", 0) == 3) setActive(powerFullSpinnerPanel, true);
        setActive(rareSpinBtn, true);
    }
}

void GameManager::RestoreBoard() {
    for (auto& tile : floor) {
        if (!tile) continue;
        int index = tileIndex(*tile);
        // Slots hold level ids while templates count from 0: a stored 3 is placed from template 2.
        int levelId = LoadData(index);
        if (levelId == 0) continue;
        glm::vec3 at = tile->transform().position();
        // A value no template makes (a damaged store) is cleared, so the slot
        // agrees with the free tile again.
        if (!PlaceGyrix(levelId - 1, *tile, {at.x, unitHeight, at.z})) SaveData(index, 0);
    }
    for (auto& tile : specialFloor) {
        if (!tile || !specialSpinner || LoadSpecialData(tileIndex(*tile)) < 1) continue;
        glm::vec3 at = tile->transform().position();
        engine().instantiate(*specialSpinner, {at.x, unitHeight, at.z}, noRotation);
    }
}

void GameManager::ActivateLevel() {
    if (levels.empty()) return;
    int n = engine().store().getInt("LevelNumber", 0);
    int count = int(levels.size());
    // With 10 levels, level 10 opens entry 9, and level 11 or higher opens a random one of entries
    // 0 to 9.
    if (n > count) {
        setActive(levels[size_t(engine().random().range(0, count))], true);
        return;
    }
    if (n >= 1) setActive(levels[size_t(n - 1)], true);
    if (n == 1) setActive(upgradeBtn, false);
}

void GameManager::SetSpawnBtnRender() {
    const std::string* picture = pictureOf(saleIndex());
    if (!picture) return;
    if (spawnBtnImg) spawnBtnImg->picture = *picture;
    if (spawnBtnImg1) spawnBtnImg1->picture = *picture;
}

void GameManager::SetGyrixLevels() {
    int s = saleIndex();
    std::string sale = std::to_string(levelIdOf(s));
    setText(gyrixLvl, "Lvl." + sale);
    setText(gyrixLvl1, "Lvl." + sale);
    // Past 23 the sale labels are still refreshed, but the two labels of the upgrade offer stay as
    // they were.
    if (engine().store().getInt(totalUnlockedId, 0) > 23) return;
    setText(gyrixcurLvl, "Lv." + sale);
    // At the top level the offer shows the top level as the next one too.
    int next = std::min(s + 1, int(gyrixs.size()) - 1);
    setText(gyrixNxtLvl, "Lv." + std::to_string(levelIdOf(next)));
}

// Goes through hundredths: 1250 gives x = 125, then v = 1.25 and "1.3K"; 2000 gives v = 2, a whole
// number, and "2K". Amounts below 1000, negative ones too, are printed in full.
std::string GameManager::ShortDigits(int amount) {
    float x = 0;
    const char* suffix = "";
    if (amount >= 1000 && amount <= 999999) {
        x = float(amount) / 1000.0f * 100.0f;
        suffix = "K";
    } else if (amount >= 1000000) {
        x = float(amount) / 1000000.0f * 100.0f;
        suffix = "M";
    } else {
        return std::to_string(amount);
    }
    float v = std::nearbyint(x) * 0.01f; // halves to the even neighbour
    return (v == std::floor(v) ? wholeNumber(v) : oneDecimal(v)) + suffix;
}

void GameManager::DisplayDigits(int amount, Text* label) {
    if (label) label->text = ShortDigits(amount);
}

Routine GameManager::ShowInterstitial() {
    // The first decrement comes after one second, so the count is 14 at 1 s, the timer shows 04 to
    // 01 from 11 s to 14 s, and at 15 s the ad is asked for and the timer hidden.
    int counter = 15;
    co_await WaitForSeconds{1};
    for (;;) {
        --counter;
        if (counter <= 0) {
            if (Quorvex* hub = Quorvex::Instance(engine())) hub->ShowInterestitial("GamePlayAd");
            setActive(timerBg, false);
            co_return;
        }
        if (counter <= 4) {
            setActive(timerBg, true);
            setText(timer, "0" + std::to_string(counter));
        }
        co_await WaitForSeconds{1};
    }
}

// Derives visibility from the phase flags instead of toggling it, so it can be called after any
// change of them and repeated without harm; completeUi also needs powerShows_ to be 0.
void GameManager::showPhaseControls() {
    bool placing = !battleBegun_ && !isLevelWin;
    for (auto& object : objectsToTurnOff)
        setActive(object, placing);
    setActive(completeUi, placing && powerShows_ == 0);
}

void GameManager::SettingsButton() {
    SettingsStore& store = engine().store();
    bool wasOff = store.getInt("Settings", 0) == 0;
    setActive(settings, wasOff);
    store.setInt("Settings", wasOff ? 1 : 0);
}

void GameManager::RateUs() {
    setActive(rateUs, true);
}

void GameManager::SoundOnOff(bool sound) {
    Audio::of(engine()).setPaused(!sound);
}

void GameManager::TurnOffObjects() {
    // The flag comes first because showPhaseControls reads it.
    battleBegun_ = true;
    showPhaseControls();
    if (!bgMusic) return;
    bgMusic->loop = false;
    bgMusic->playOnAwake = false;
    bgMusic->volume = 0;
    bgMusic->Stop();
}

// ---- Buying and upgrades -------------------------------------------------

bool GameManager::placeSaleUnit() {
    GameObject* tile = firstFreeTile();
    if (!tile) return false;
    glm::vec3 at = tile->transform().position();
    PlaceGyrix(saleIndex(), *tile, {at.x, unitHeight, at.z});
    playOneShot(spawnSound);
    return true;
}

void GameManager::showBuyButtons(bool withCoins) {
    setActive(spawnBtn, withCoins);
    setActive(rewardBtn, !withCoins);
}

void GameManager::NewInstantiate() {
    SettingsStore& store = engine().store();
    auto purchase = store.transaction(); // the coins and the new unit's slot
    int coins = store.getInt("Coins", 0);
    int price = spawnValue;
    // Without enough coins this is not a purchase: at most an owed unit is placed, no coins are
    // taken and the price stays.
    if (coins < price) {
        // An owed unit waits for a free tile (see Update).
        if (isRewarded && placeSaleUnit()) isRewarded = false;
        return;
    }
    // A full board sells nothing, so nothing is paid.
    if (!firstFreeTile()) return;
    coins -= price;
    store.setInt("Coins", coins);
    DisplayDigits(coins, coinsText.get());
    DisplayDigits(price, spawnPrice.get());
    placeSaleUnit();
    // Raised after the sale, so this unit costs the old price, while the test below uses the new
    // one. With 100 coins and a price of 60, 40 are left, and the reward button replaces the buy
    // button if the raised price is above 40.
    spawnValue = raisedPrice(price);
    if (store.getInt("Coins", 0) >= spawnValue)
        DisplayDigits(spawnValue, spawnPrice.get());
    else
        showBuyButtons(false);
}

void GameManager::Update() {
    // A unit earned with a video while the board was full arrives as soon as
    // a tile is free.
    if (isRewarded && placeSaleUnit()) isRewarded = false;
}

// The second callback is the fallback: it asks for an interstitial that leads to the same
// IncreseNew, this time with no further fallback.
void GameManager::IncreaseSIntiate() {
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRewardedVideoAds("New Instantiate", callback(&GameManager::IncreseNew),
                                  callback(&GameManager::InterstitialAdForInstaniate));
}

void GameManager::InterstitialAdForInstaniate() {
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRVInter("New Instantiate", callback(&GameManager::IncreseNew), {});
}

void GameManager::IncreseNew() {
    // The debt is noted before the call because NewInstantiate reads it; when coins are short and
    // the board is full it stays set, and Update delivers the unit once a tile is free. The
    // buttons are chosen last, from the coins and price that result.
    isRewarded = true;
    NewInstantiate();
    showBuyButtons(engine().store().getInt("Coins", 0) >= spawnValue);
}

void GameManager::IncreaseSpawnId() {
    if (saleIndex() >= int(gyrixs.size()) - 1) return; // nothing above the top level
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRewardedVideoAds("Upgrade Gyrix", callback(&GameManager::IncreseId),
                                  callback(&GameManager::InterstitialAd));
}

void GameManager::InterstitialAd() {
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRVInter("Upgrade Gyrix", callback(&GameManager::IncreseId), {});
}

void GameManager::IncreseId() {
    int s = saleIndex();
    // Checked again here because the ad's answer arrives later, when the sale level may already be
    // the top one.
    if (s < int(gyrixs.size()) - 1) {
        // The sale level and the slots of every lifted unit.
        auto upgrade = engine().store().transaction();
        // Stored before the two calls below, since both read the sale level back through
        // saleIndex: with 5 templates, s = 3 becomes 4 and the labels then show the top level.
        engine().store().setInt(instantiateId, s + 1);
        SetSpawnBtnRender();
        SetGyrixLevels();
        if (AttackManager* registry = AttackManager::instance.get(engine()))
            registry->UpgradeExistingGyrixs();
    }
    setActive(upgradeBtn, false);
}

} // namespace gyrix
