// The controller's end of a level: the outcome, its payout, and the way out to
// the next level through a fresh load of the game scene.
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Coins.h"
#include "game/GameManager.h"
#include "hub/Quorvex.h"

namespace gyrix {

void GameManager::payOut(Text* label) {
    SettingsStore& store = engine().store();
    store.setInt("Coins", saturatingAdd(store.getInt("Coins", 0), levelWinAmount));
    if (label) label->text = std::string(1, '+').append(ShortDigits(levelWinAmount));
}

void GameManager::LevelComplete() {
    if (isLevelWin) return;
    isLevelWin = true;
    showPhaseControls();
    if (levelWinPanel) levelWinPanel->setActive(true);
    playOneShot(lvlWinSound);
    SettingsStore& store = engine().store();
    auto outcome = store.transaction(); // the payout, the level number and "power"
    payOut(lvlWinAmountTxt.get());
    store.setInt("LevelNumber", saturatingAdd(store.getInt("LevelNumber", 0), 1));
    store.setInt("power", 0);
}

void GameManager::LevelFailed() {
    if (isLevelWin) return;
    isLevelWin = true;
    showPhaseControls();
    if (levelFailedPanel) levelFailedPanel->setActive(true);
    playOneShot(lvlFailSound);
    SettingsStore& store = engine().store();
    auto outcome = store.transaction(); // the payout and "power"
    payOut(lvlFailAmountTxt.get());
    store.setInt("power", saturatingAdd(store.getInt("power", 0), 1));
}

void GameManager::NoThanksBtn() {
    // The continue control and a paid multiplier may both lead here.
    if (leaving_) return;
    leaving_ = true;
    if (levelWinPanel) levelWinPanel->setActive(false);
    if (levelFailedPanel) levelFailedPanel->setActive(false);
    StartRoutine(LoadLevel());
    Invoke("ShowInterstitialAd", 0.3f);
}

void GameManager::ShowInterstitialAd() {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->ShowInterestitial("LevelComplete");
}

Routine GameManager::LoadLevel() {
    if (loading) loading->setActive(true);
    co_await WaitForSecondsRealtime{0.5f};
    // The game scene itself: every level starts from a fresh copy of it.
    SceneManager& scenes = engine().scenes();
    if (auto load = scenes.loadSceneAsync(scenes.activeSceneBuildIndex())) {
        while (!load->isDone()) {
            if (progressSlider) progressSlider->setValue(load->progress() * 10);
            co_await NextFrame{};
        }
    }
    co_await WaitForSecondsRealtime{1.0f};
    if (loading) loading->setActive(false);
}

} // namespace gyrix
