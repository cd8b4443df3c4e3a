/*
 * Lets the player multiply the coins of a finished level. Zones the pointer enters set the factor
 * and the preview; a claim freezes that factor, removes the tween and asks for a rewarded video,
 * with a second kind of ad as fallback. The reward of either ad leads to the same one-time payout,
 * after which the game leaves for the next level.
 */
#include "game/SliderRewardedVideo.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Text.h"
#include "engine/visuals/Tween.h"
#include "game/BGMusicManager.h"
#include "game/Coins.h"
#include "game/GameManager.h"
#include "hub/Quorvex.h"

#include <array>
#include <string_view>

namespace gyrix {

namespace {

constexpr std::string_view kPlaceholder = "Doubel_Earned_Reward";

// Zero without a controller, so the preview and the payout are then zero too.
int levelWinAmount(Engine& engine) {
    GameManager* gm = GameManager::instance.get(engine);
    return gm ? gm->levelWinAmount : 0;
}

} // namespace

void SliderRewardedVideo::Start() {
    engine().time().setTimeScale(1);
}

void SliderRewardedVideo::OnTriggerEnter2D(GameObject& zone) {
    if (claimed_) return;
    static constexpr std::array<std::string_view, 4> kZones{"2x", "3x", "4x", "5x"};
    for (size_t i = 0; i < kZones.size(); ++i)
        if (zone.compareTag(kZones[i])) {
            // Index 0 is "2x", so "4x" at index 2 gives 4; with 150 coins won, the preview is then
            // given 600.
            xMultiple = int(i) + 2;
            if (BGMusicManager* player = BGMusicManager::Instance(engine()))
                player->PlayBarCollisionSound();
            GameManager::DisplayDigits(saturatingMultiply(levelWinAmount(engine()), xMultiple),
                                       claimMultiplierText.get());
            return;
        }
}

void SliderRewardedVideo::ShowRewardedVideo() {
    // The pointer stops where it is; its factor is the one claimed.
    claimed_ = true;
    if (auto* tween = gameObject().getComponentInParent<Tween>()) engine().destroy(*tween);
    ShowTheAd();
}

void SliderRewardedVideo::ShowTheAd() {
    Ref<SliderRewardedVideo> self(this); // the scene may be gone when the ad answers
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRewardedVideoAds(
            std::string(kPlaceholder),
            [self] {
                if (self) self->RewardUser();
            },
            [self] {
                if (self) self->ShowInterAd();
            });
}

void SliderRewardedVideo::ShowInterAd() {
    Ref<SliderRewardedVideo> self(this);
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRVInter(std::string(kPlaceholder),
                         [self] {
                             if (self) self->RewardUser();
                         },
                         {});
}

void SliderRewardedVideo::RewardUser() {
    // Both ad paths end here, and a repeated callback would otherwise start a second payout.
    if (rewarded_) return;
    rewarded_ = true;
    StartRoutine(Reward());
}

Routine SliderRewardedVideo::Reward() {
    co_await WaitForSeconds{0.3f};
    SettingsStore& store = engine().store();
    // Comes on top of the plain payout GameManager made when the level ended: 100 coins won at 3x
    // add 300 here, 400 in all. Before any zone is entered the factor is 0 and nothing is added.
    store.setInt("Coins", saturatingAdd(store.getInt("Coins", 0),
                                        saturatingMultiply(levelWinAmount(engine()), xMultiple)));
    co_await WaitForSeconds{1.0f};
    PlayNextLevel();
}

void SliderRewardedVideo::PlayNextLevel() {
    // NoThanksBtn ignores a second call, so a continue pressed during the wait does not start the
    // scene load twice.
    if (GameManager* gm = GameManager::instance.get(engine())) gm->NoThanksBtn();
}

const FieldTableBase& SliderRewardedVideo::fields() {
    static const FieldTable<SliderRewardedVideo> table =
        FieldTable<SliderRewardedVideo>("The reward multiplier of an outcome panel: a pointer "
                                        "swings across zones tagged \"2x\" to \"5x\".")
            .field("claimMultiplierText", &SliderRewardedVideo::claimMultiplierText,
                   "the multiplied payout under the pointer");
    return table;
}

} // namespace gyrix
