// The interface's sound effects and the vibration sequence.
#include "BoardFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/haptics/RecordingVibrator.h"
#include "engine/ui/Button.h"
#include "game/BGMusicManager.h"
#include "game/VibrationTest.h"

#include <cmath>
#include <functional>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// A clip of constant level, so the mix can be read off the output.
AudioClipPtr levelClip(float level) {
    // At CaptureBackend's 1000 samples a second, 500 samples last half a second, so a clip started
    // just before a 0.1 s advance is still sounding when the advance ends.
    return std::make_shared<const AudioClip>("level", 1000, std::vector<float>(500, level));
}

struct CaptureBackend : AudioBackend {
    std::vector<float> out;
    int sampleRate() const override { return 1000; }
    // The span only views the caller's samples, so they are copied; blocks are appended in the
    // order they arrive, which keeps the whole mix for inspection afterwards.
    void submit(std::span<const float> samples) override {
        out.insert(out.end(), samples.begin(), samples.end());
    }
};

struct Effect {
    const char* name;
    // The manager is passed in at the call because the test builds a new game, and so a new
    // manager, for each run.
    std::function<void(BGMusicManager&)> play;
};

const Effect kEffects[] = {
    {"ButtonSound", [](BGMusicManager& m) { m.ButtonSound(); }},
    {"WooshSound", [](BGMusicManager& m) { m.WooshSound(); }},
    {"ButtonAppear", [](BGMusicManager& m) { m.ButtonAppear(); }},
    {"PlayBarCollisionSound", [](BGMusicManager& m) { m.PlayBarCollisionSound(); }},
    {"PlaySingleSound", [](BGMusicManager& m) { m.PlaySingleSound(m.ButtonClip, 0.5f); }},
};

// Today's daily reward already claimed, so its dialog (and its whoosh) stays out.
void claimedToday(BoardGame& g) {
    g.pref("isFirstTime1", 1);
    g.pref("olddateyear", 2026);
    g.pref("olddatemonth", 1);
    g.pref("olddateday", 1);
}

struct Sounds : ::testing::Test {
    BoardGame game;
    // Looked up afresh at each call, since every start() replaces the scene's player and a kept
    // reference would name the old one.
    BGMusicManager& player() { return *BGMusicManager::Instance(game.engine); }
    bool sounding() { return player().SfxAudioSource->isPlaying(); }
};

} // namespace

TEST_F(Sounds, EveryEffectPlaysOnlyWhileTheSwitchReadsOne) {
    // The stored 2 separates "equals one" from "is not zero", and the missing key shows that the
    // default is on.
    struct Case {
        const char* name;
        int stored; // -1: never stored
        bool plays;
    } cases[] = {{"never stored", -1, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, false}};
    for (const Case& c : cases)
        for (const Effect& e : kEffects) {
            // Each of the twenty pairs gets its own game, so a sound left over from one effect
            // cannot pass for the next one's; the fixture's game is not used here.
            BoardGame g;
            if (c.stored >= 0) g.pref("CanPlaySounds", c.stored);
            g.start();
            g.advance(1); // the start's own effects are over
            BGMusicManager& player = *BGMusicManager::Instance(g.engine);
            // If the source were still playing here, the cases that expect sound would pass
            // without the effect doing anything.
            ASSERT_FALSE(player.SfxAudioSource->isPlaying()) << c.name << ", " << e.name;
            e.play(player);
            EXPECT_EQ(player.SfxAudioSource->isPlaying(), c.plays)
                << "CanPlaySounds " << c.name << ", " << e.name;
        }
}

TEST_F(Sounds, TwoEffectsInOneFrameOverlapOnTheOneSource) {
    game.start();
    game.advance(1);
    game.gm().bgMusic->Stop(); // only the effects in the mix
    auto backend = std::make_unique<CaptureBackend>();
    // Taken before the move, which leaves the unique_ptr empty; the reference stays good as long
    // as the audio system keeps the backend.
    CaptureBackend& out = *backend;
    Audio::of(game.engine).setBackend(std::move(backend));
    // With the master and source volumes both at 1, the clip levels reach the output unscaled.
    Audio::of(game.engine).setVolume(1);
    player().SfxAudioSource->volume = 1;
    player().ButtonClip = levelClip(0.25f);
    player().wooshSound = levelClip(0.5f);
    // No time passes between the two calls, so both effects fall in the same frame.
    player().ButtonSound();
    player().WooshSound();
    game.advance(0.1);
    ASSERT_FALSE(out.out.empty());
    // The peak tells the outcomes apart: 0.25 + 0.5 = 0.75 when both sound, 0.5 if the second
    // replaced the first, 0.25 if the second was refused.
    float loudest = 0;
    for (float sample : out.out)
        loudest = std::max(loudest, sample);
    EXPECT_NEAR(loudest, 0.75f, 1e-3); // both at once, neither cut off
}

TEST_F(Sounds, ButtonsPanelsAndTheRareSpinButtonSoundAsTheyAreUsed) {
    game.pref("LevelNumber", 5);
    game.start();
    game.advance(1);
    EXPECT_FALSE(sounding());

    // A press on any button, here one that only opens a panel.
    player().wooshSound = nullptr; // so only the press can sound
    game.run("tap RareSpinBtn");
    EXPECT_TRUE(sounding());
    // Lets the press sound run out, so that the next check starts from silence.
    game.advance(1);

    // A panel opening whooshes, whatever opens it.
    player().ButtonClip = nullptr;
    game.run("call BGMusicManager.WooshSound");
    EXPECT_FALSE(sounding()); // no whoosh clip now
    // ButtonClip is still null, so giving the whoosh a clip again makes it the only one of the two
    // that can sound when the settings panel opens.
    player().wooshSound = player().btnAppear;
    game.run("call GameManager.SettingsButton");
    EXPECT_TRUE(sounding());
}

TEST_F(Sounds, TheRareSpinButtonAppearingPlaysItsSound) {
    struct Case {
        int level;
        bool sounds;
    } cases[] = {{5, true}, {4, false}};
    for (const Case& c : cases) {
        BoardGame g;
        g.pref("LevelNumber", c.level);
        g.pref("CanPlaySounds", 1);
        // Without this the reward dialog's whoosh could sound at level 4 too, and the silent case
        // would fail.
        claimedToday(g);
        g.start();
        // Checked straight after the start with no time advanced, because a second later the
        // start's effects are over.
        EXPECT_EQ(BGMusicManager::Instance(g.engine)->SfxAudioSource->isPlaying(), c.sounds)
            << c.level;
    }
}

TEST_F(Sounds, TheInstanceIsTheFirstAndNeverNamesAGoneScenesPlayer) {
    game.start();
    BGMusicManager* first = BGMusicManager::Instance();
    ASSERT_TRUE(first);
    GameObject& other = game.engine.createObject("Another");
    other.addComponent<AudioSource>();
    other.addComponent<BGMusicManager>();
    // A second manager in the same scene must not take over from the one already registered.
    EXPECT_EQ(BGMusicManager::Instance(), first);

    game.start(); // the next level: the first player's scene is gone
    BGMusicManager* now = BGMusicManager::Instance();
    ASSERT_TRUE(now);
    // Comparing with the old pointer would prove little, since a new player may be given the same
    // address.
    EXPECT_FALSE(now->gameObject().isDestroyed());
    game.advance(1);
    game.run("tap SettingsBtn"); // the new scene's buttons press with the new player
    EXPECT_TRUE(now->SfxAudioSource->isPlaying());
}

TEST_F(Sounds, AButtonKeptAcrossLevelsHoldsOnlyTheLivePlayersPressSound) {
    game.start();
    GameObject& kept = game.engine.createObject("Kept");
    Button& button = kept.addComponent<Button>();
    // Without this the button would go with its scene at the next start.
    game.engine.dontDestroyOnLoad(kept);
    for (int level = 0; level < 3; ++level) {
        game.start(); // each level's player gives it a press sound as it starts
        game.advance(1);
        // Exactly one is expected: listeners piling up would raise the count with each level, and
        // a lost one would leave the button silent.
        EXPECT_EQ(button.listenerCount(), 1u) << "after level change " << level;
    }
}

TEST(Vibrations, TheSequenceRunsItsLengthsAndWaitsOnce) {
    BoardGame game;
    game.engine.createObject("Buzz").addComponent<VibrationTest>();
    game.frames(1);
    // The last expected call comes 35.5 s in, so sixty seconds leave room for a repeated sequence
    // to show up as extra calls.
    game.advance(60);
    auto* vibrator = dynamic_cast<RecordingVibrator*>(&Vibrator::of(game.engine));
    ASSERT_TRUE(vibrator);
    using Kind = RecordingVibrator::Call::Kind;
    // Times are in seconds from the first call. The last 2000 ms vibration starts at 35 and would
    // run to 37, but the cancel cuts it off at 35.5.
    struct Expected {
        Kind kind;
        int milliseconds;
        double at;
    } expected[] = {
        {Kind::Vibrate, 100, 0},   {Kind::Vibrate, 250, 5},   {Kind::Vibrate, 500, 10},
        {Kind::Vibrate, 1000, 15}, {Kind::Vibrate, 135, 20},  {Kind::Vibrate, 650, 25},
        {Kind::Vibrate, 2000, 30}, {Kind::Vibrate, 2000, 35}, {Kind::Cancel, 0, 35.5},
    };
    const auto& calls = vibrator->calls();
    // Has to stop the test on a mismatch, because the loop below indexes expected by the number of
    // recorded calls.
    ASSERT_EQ(calls.size(), std::size(expected));
    double start = calls[0].realSeconds;
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << "call " << i;
        EXPECT_EQ(calls[i].milliseconds, expected[i].milliseconds) << "call " << i;
        EXPECT_NEAR(calls[i].realSeconds - start, expected[i].at, 0.05) << "call " << i;
    }
    EXPECT_FALSE(vibrator->vibrating());
}
