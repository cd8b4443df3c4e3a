/*
 * Follows a won level from the moving multiplier to the reload of the game scene. SetUp wins with
 * 52000, which is paid at once, and the slider then changes xMultiple as its pointer crosses the
 * zones. ShowRewardedVideo stops the pointer, and RewardUser leads to a payment of the win amount
 * times xMultiple a little later, after which the panel closes and the scene loads again. The
 * tests call these two by name in that order and time the results on the engine's clock, one frame
 * at a time.
 */
#include "BattleScene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiZone.h"
#include "engine/visuals/Tween.h"
#include "game/BGMusicManager.h"
#include "game/GameManager.h"
#include "game/SliderRewardedVideo.h"

#include <gtest/gtest.h>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// The game scene with the win panel up and its multiplier running.
struct LevelMultiplier : ::testing::Test {
    GameRun game;
    // Belongs to the loaded scene, so it must not be used once the scene has been loaded again.
    SliderRewardedVideo* slider = nullptr;

    void SetUp() override {
        game.engine.store().setInt("Coins", 1000);
        ASSERT_TRUE(game.engine.scenes().loadScene("main"));
        game.script.runFrames(1);
        // The amount has to be in place before LevelComplete, which pays it out immediately.
        gm().levelWinAmount = 52000;
        gm().LevelComplete();
        slider = game.engine.findObjectOfType<SliderRewardedVideo>(true);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use slider
        // without checking it.
        ASSERT_NE(slider, nullptr);
    }
    GameManager& gm() { return *GameManager::instance; }
    int coins() { return game.engine.store().getInt("Coins", 0); }
    double now() { return game.engine.time().time(); }
    // Runs frames until `done`; false if it has not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before the first frame and once more after the last, so one that
        // already holds costs no frame and one met on the final frame still counts.
        double end = now() + seconds;
        while (!done() && now() < end)
            game.script.runFrames(1);
        return done();
    }
};

} // namespace

TEST_F(LevelMultiplier, TheFourTimesZonePaysFourTimesMoreAndLeavesForTheNextLevel) {
    int paid = coins(); // the level's own payout is in already
    EXPECT_EQ(paid, 1000 + 52000);
    ASSERT_TRUE(runUntil([&] { return slider->xMultiple == 4; }, 3.0));
    EXPECT_EQ(slider->claimMultiplierText->text, "208K");

    ASSERT_EQ(game.run("call SliderRewardedVideo.ShowRewardedVideo"), "");
    game.script.runFrames(1);
    // Remembered to show later that the pointer stays where the claim stopped it, even while the
    // payment is pending.
    glm::vec3 stopped = slider->transform().localPosition;
    EXPECT_EQ(slider->gameObject().getComponentInParent<Tween>(), nullptr);
    ASSERT_EQ(game.run("call SliderRewardedVideo.RewardUser"), ""); // the ad's reward
    double rewardedAt = now();

    ASSERT_TRUE(runUntil([&] { return coins() != paid; }, 1.0));
    EXPECT_NEAR(now() - rewardedAt, 0.3, 0.02);
    // The multiplied amount comes on top of the level's own payout: 53000 + 4 * 52000 = 261000.
    EXPECT_EQ(coins(), paid + 208000);
    EXPECT_EQ(slider->xMultiple, 4);
    EXPECT_EQ(slider->transform().localPosition, stopped);

    // Kept because gm() returns the new manager after the reload; a change of instance is how the
    // test sees the load. After that the old pointer is only compared, not followed.
    GameManager* level = &gm();
    ASSERT_TRUE(runUntil([&] { return !gm().levelWinPanel->activeSelf(); }, 2.0));
    // One second after the payment, which came at 0.3.
    EXPECT_NEAR(now() - rewardedAt, 1.3, 0.02);
    EXPECT_TRUE(gm().loading->activeSelf());
    double leftAt = now();
    EXPECT_TRUE(gm().IsInvoking("ShowInterstitialAd"));
    ASSERT_TRUE(runUntil([&] { return !level->IsInvoking("ShowInterstitialAd"); }, 1.0));
    EXPECT_NEAR(now() - leftAt, 0.3, 0.02);
    ASSERT_TRUE(runUntil([&] { return GameManager::instance != level; }, 1.0));
    // Measured from leaving the panel, so the load follows the ad request by 0.2 seconds.
    EXPECT_NEAR(now() - leftAt, 0.5, 0.02);
    EXPECT_EQ(game.engine.scenes().activeSceneName(), "main");
    EXPECT_EQ(coins(), paid + 208000);
}

TEST_F(LevelMultiplier, AClaimBeforeThePointerReachesAZonePaysNothingMore) {
    int paid = coins();
    ASSERT_EQ(game.run("call SliderRewardedVideo.ShowRewardedVideo"), "");
    ASSERT_EQ(game.run("call SliderRewardedVideo.RewardUser"), "");
    // Long enough to pass the payment at 0.3 seconds but short of the exit at 1.3, so slider still
    // exists for the check below. With xMultiple at 0 the claim is worth 0 * 52000.
    ASSERT_EQ(game.run("advance 1.2"), "");
    EXPECT_EQ(slider->xMultiple, 0);
    EXPECT_EQ(coins(), paid);
}

TEST_F(LevelMultiplier, ARewardIsPaidOnceAndTheFirstShowRunsAtNormalSpeed) {
    game.engine.time().setTimeScale(0.5f);
    ASSERT_TRUE(runUntil([&] { return slider->xMultiple == 2; }, 3.0));
    EXPECT_FLOAT_EQ(game.engine.time().timeScale(), 1.0f);
    int paid = coins();
    ASSERT_EQ(game.run("call SliderRewardedVideo.ShowRewardedVideo"), "");
    ASSERT_EQ(game.run("call SliderRewardedVideo.RewardUser"), "");
    // A repeated reward before the first is paid; counting both would add 208000 instead of
    // 104000.
    ASSERT_EQ(game.run("call SliderRewardedVideo.RewardUser"), "");
    ASSERT_EQ(game.run("advance 0.5"), "");
    EXPECT_EQ(coins(), paid + 2 * 52000);
}

TEST_F(LevelMultiplier, ThePointerEnteringEachZoneSoundsTheBarAndNotOnceStopped) {
    BGMusicManager* player = BGMusicManager::Instance();
    ASSERT_TRUE(player);
    game.engine.store().setInt("CanPlaySounds", 1);
    int entries = 0;
    int lastFactor = slider->xMultiple;
    // Each new zone is entered with the bar's sound, and only then.
    AudioClipPtr bar = std::make_shared<const AudioClip>("bar", 1000, std::vector<float>(20, 0.1f));
    player->BarCollisionSound = bar;
    double end = now() + 3;
    while (now() < end) {
        // Silencing the source before each frame means that a sound heard afterwards was started
        // by that very frame.
        player->SfxAudioSource->Stop();
        game.script.runFrames(1);
        bool entered = slider->xMultiple != lastFactor;
        entries += entered;
        if (entered) {
            EXPECT_TRUE(player->SfxAudioSource->isPlaying()) << "entering " << slider->xMultiple;
        }
        lastFactor = slider->xMultiple;
    }
    // Makes sure the loop met some zone changes; without any, the sound check inside it would
    // never have run.
    EXPECT_GE(entries, 2);
    ASSERT_EQ(game.run("call SliderRewardedVideo.ShowRewardedVideo"), "");
    game.script.runFrames(1);
    player->SfxAudioSource->Stop();
    UiZone* zone = nullptr;
    for (UiZone* z : game.engine.findObjectsOfType<UiZone>(true))
        if (z->gameObject().compareTag("2x")) zone = z;
    ASSERT_TRUE(zone);
    // The stopped pointer no longer reaches a zone by itself, so the contact is reported by hand.
    // The source was stopped just before, and must stay silent.
    slider->OnTriggerEnter2D(zone->gameObject());
    EXPECT_FALSE(player->SfxAudioSource->isPlaying());
}
